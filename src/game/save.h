#pragma once
// save: the scene save. It writes the layout, the consists, the scenery and the limits to
// "sceneSV.dat" and rebuilds them from it. This component is where that will live; for now it
// answers whether a save file exists and counts the requests to save and to load, so the mode
// switch and the start panel are wired to the real entry points.
#include <functional>
#include <string>

#include "platform/core/Component.h"

namespace rc {

class save : public Component {
public:
    static inline save* oo = nullptr;
    static constexpr const char* kFileName = "sceneSV.dat";

    int saveRequests = 0;  // saveScene calls so far
    int loadRequests = 0;  // loadScene calls so far
    // Runs in place of the real writer and loader (tests and the headless demo hook in here).
    std::function<void()> onSave;
    std::function<void()> onLoad;

    void onCreate() override { oo = this; }
    void onDestroy() override {
        if (oo == this) oo = nullptr;
    }

    // The scene save file exists in the data folder.
    bool SaveExists() const;
    void saveScene();
    void loadScene();
};

}  // namespace rc
