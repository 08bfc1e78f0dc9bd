/*
 * Holds the out-of-line parts of the seams: Reset empties the CoreSeam hooks alone, so FlowSeam's
 * stay filled, and NoFlow only logs, letting its caller carry on.
 */
#include "core/GameCoreSeam.h"

#include "engine/Log.h"

#include "core/TextTool.h"

std::string CoreSeam::CurrentLanguage() { return TextTool::Instance().currentLanguage; }

void CoreSeam::Reset() {
    chatMsgDataInit = nullptr;
    chatMsgDataReset = nullptr;
    autoSaveCrewDecks = nullptr;
    createBattle = nullptr;
    createReplay = nullptr;
    batNetClose = nullptr;
    batNetAbort = nullptr;
}

void FlowSeam::NoFlow(const char* call) {
    engine::LogError(std::string("FlowSeam::") + call + ": no flow is installed (InstallFlowSeam); nothing happens");
}
