package org.dressup.test;

// An activity whose class cannot be initialised: the lookup itself throws.
public final class BrokenActivity {
    static {
        if (Boolean.parseBoolean("true")) throw new IllegalStateException("broken on purpose");
    }

    public static void showAd() {}
}
