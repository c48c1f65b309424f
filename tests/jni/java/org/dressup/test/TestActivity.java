package org.dressup.test;

import java.nio.charset.StandardCharsets;

// The activity's four static methods, counting their calls so the native
// test can read them back.
public final class TestActivity {
    public static int loadAdmobCalls;
    public static int showAdCalls;
    public static int hideAdCalls;
    public static int showMoreAppsCalls;
    public static String lastLink;

    public static void loadAdmob() { loadAdmobCalls++; }
    public static void showAd() { showAdCalls++; }
    public static void hideAd() { hideAdCalls++; }
    public static void showMoreApps(String link) {
        showMoreAppsCalls++;
        lastLink = link;
    }

    public static void reset() {
        loadAdmobCalls = showAdCalls = hideAdCalls = showMoreAppsCalls = 0;
        lastLink = null;
    }

    // The last link as standard UTF-8, for an exact comparison on the native side.
    public static byte[] lastLinkUtf8() {
        return lastLink == null ? null : lastLink.getBytes(StandardCharsets.UTF_8);
    }

    public static boolean threadAlive(String name) {
        for (Thread t : Thread.getAllStackTraces().keySet())
            if (t.getName().equals(name)) return true;
        return false;
    }
}
