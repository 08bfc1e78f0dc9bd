#include "core/GameCoreSeam.h"

namespace {
std::string& RememberedLanguage() {
    static std::string code = "en";
    return code;
}
}  // namespace

std::string CoreSeam::CurrentLanguage() {
    if (currentLanguage) return currentLanguage();
    return RememberedLanguage();
}

void CoreSeam::ChangeLanguage(const std::string& code, bool save) {
    if (changeLanguage) {
        changeLanguage(code, save);
        return;
    }
    RememberedLanguage() = code;
}

const LobbyRegionTable* CoreSeam::LobbyRegions() {
    return lobbyRegions ? lobbyRegions() : nullptr;
}

void CoreSeam::Reset() {
    changeLanguage = nullptr;
    currentLanguage = nullptr;
    setWordFilter = nullptr;
    initLobbyTable = nullptr;
    initGameDB = nullptr;
    initLobbySpecialData = nullptr;
    initCrewDB = nullptr;
    chatMsgDataInit = nullptr;
    finishedQuestGold = nullptr;
    autoSaveCrewDecks = nullptr;
    refreshPromptInfo = nullptr;
    lobbyRegions = nullptr;
    createBattle = nullptr;
    createReplay = nullptr;
    batNetClose = nullptr;
    batNetAbort = nullptr;
    netTestUpdate = nullptr;
    netTestInit = nullptr;
    audioInit = nullptr;
    audioSeOn = nullptr;
    stopBgmAndClear = nullptr;
    textToolInit = nullptr;
    RememberedLanguage() = "en";
}
