/*
 * Keeps the player's choices in one component reached through `oo`, which is set on creation and
 * cleared on destruction. The start step replaces some constructor defaults with fixed or stored
 * options and compares the running version with the stored one. The record file is separate from
 * those fields: saving writes constants, and loading only logs what it read.
 */
#include "game/DATA.h"

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Prefs.h"
#include "platform/storage/nrbf/SaveFile.h"

#ifndef RC_VERSION
#define RC_VERSION "0.0.0"
#endif

namespace rc {

DATA::DATA() {
    // The hour stays at the levels' own late morning until the player picks one: a new game that
    // began at midnight would open on a dark world.
    optAdvTime = false;
    optWeather = 0;
    optDrawD = 0;
    lvlType = 0;
    lvl = 0;
    lvlMap = 0;
}

void DATA::onCreate() {
    oo = this;
    node().setSurvivesSceneLoad(true);
}

void DATA::onDestroy() {
    // An instance that `oo` no longer points to must not clear the pointer of its successor.
    if (oo == this) oo = nullptr;
}

void DATA::onStart() {
    using storage::Prefs;
    using storage::PrefKey;
    optPhisycsQ = 1;
    optDrawD = 1;
    optRotateCtrlSide = Prefs::getInt(PrefKey::setRotateCtrl, 0) != 0 ? 1 : 0;
    optInvertY = Prefs::getInt(PrefKey::optInvertY, 0) != 0 ? 1 : 0;
    const std::string version = RC_VERSION;
    Log::info("version " + version);
    if (version == Prefs::getString(PrefKey::lastVersion)) {
        Log::info("no new version");
    } else {
        Log::info("first launch of new version");
        // Stored right away, so the next start with the same version takes the other branch.
        Prefs::setString(PrefKey::lastVersion, version);
        newVersion = true;
    }
}

bool DATA::save() {
    storage::PlayerSave record;
    record.cp = 10;
    record.xp = 0;
    std::string error;
    if (!storage::writePlayerSaveFile(storage::dataPath(storage::kPlayerSaveFileName), record, &error)) {
        Log::error("DATA: the player record could not be written: " + error);
        return false;
    }
    return true;
}

bool DATA::load() {
    const auto path = storage::dataPath(storage::kPlayerSaveFileName);
    std::error_code ec;
    // The error_code overload reports a failed query without throwing; a missing file returns
    // false with no log line.
    if (path.empty() || !std::filesystem::exists(path, ec)) return false;
    auto result = storage::readPlayerSaveFile(path);
    if (!result) {
        Log::error("Failed to deserialize. Reason: " + result.error);
        return false;
    }
    Log::info("cp " + std::to_string(result.value->cp));
    return true;
}

DATA* DATA::create() {
    if (oo) return oo;
    Node* root = Node::create("DATA");
    return root->addComponent<DATA>();
}

}  // namespace rc
