// The one bridge to the host app's activity, for the banner and the store.
// Each call looks up one static method of the activity by class path, name
// and signature and calls it; a missing class or method ends the call
// silently, changing nothing. Main thread only.
#pragma once

class AdmobHelper {
public:
    AdmobHelper() = delete;

    static void loadAdmob();
    // Both set isAdShowing to true after a successful call, hideAd included:
    // the screens rely on the flag staying true for the whole run.
    static void showAd();
    static void hideAd();
    // Passes the link exactly as given.
    static void showMoreApps(const char* link);
};
