#pragma once
// Local notifications planned from the logged-in profile (the flow's
// session). This platform shows none.

class PushSystem {
public:
    // A delayed call of 1 s on the root whose action does nothing here.
    void RequestPush();
    void ResetNotify() { ++resets; }
    void ClearNotify() { ++clears; }

    int requests = 0;
    int resets = 0;
    int clears = 0;
};
