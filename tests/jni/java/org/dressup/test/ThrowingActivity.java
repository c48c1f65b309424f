package org.dressup.test;

// An activity whose methods throw, to show the bridge clears what they leave.
public final class ThrowingActivity {
    public static void showAd() { throw new IllegalStateException("no banner here"); }
    public static void showMoreApps(String link) { throw new IllegalArgumentException(link); }
}
