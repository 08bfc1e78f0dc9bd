#include "core/GameCoreSeam.h"

#include "core/TextTool.h"

std::string CoreSeam::CurrentLanguage() { return TextTool::Instance().currentLanguage; }

void CoreSeam::Reset() {
    chatMsgDataInit = nullptr;
    finishedQuestGold = nullptr;
    autoSaveCrewDecks = nullptr;
    createBattle = nullptr;
    createReplay = nullptr;
    batNetClose = nullptr;
    batNetAbort = nullptr;
    netTestUpdate = nullptr;
    netTestInit = nullptr;
}
