/*
 * Forwards audio requests to one AudioManager made from the prefab. Calls reach it through
 * Player(), which gives null before a successful Init and after the object is destroyed, so
 * requests made then do nothing or return null. The on/off switches live in two places, the
 * player's flags and the settings store: the open and close calls write both, and Init copies the
 * store back into the player.
 */
#include "core/AudioTools.h"

#include "core/KeelhornFileMgr.h"
#include "core/Outlog.h"
#include "core/ResourceLoader.h"
#include "engine/Registry.h"

// The reference can still point at an object the engine has destroyed, so liveness is tested on
// each call. Use this rather than reading audio directly.
AudioManager* AudioTools::Player() const {
    AudioManager* a = audio.get();
    return engine::IsAlive(a) ? a : nullptr;
}

void AudioTools::Init() {
    if (!Player()) {
        audio = nullptr;
        // The template names the player by type; a host that did not register the core's types still gets it.
        auto& registry = engine::ComponentRegistry::Instance();
        if (!registry.Has("AudioManager")) registry.Add<AudioManager>("AudioManager");
        if (engine::GameObject* g = ResourceLoader::CreateAndInitObject(PREFAB, nullptr)) {
            if (auto* a = g->GetComponent<AudioManager>()) audio = a;
            else Outlog::Error(std::string(PREFAB) + " has no AudioManager");
        }
    }
    // Asked again because creation may have failed; the switches are then left for a later Init.
    AudioManager* a = Player();
    if (!a) return;
    KeelhornFileMgr& store = KeelhornFileMgr::Instance();
    // Any stored text other than "open" counts as off.
    a->isSEOn = store.LoadSe() == "open";
    if (store.LoadBgm() == "open") {
        a->isBGMOn = true;
        if (!a->mBGMName.empty()) a->PlayBGM(a->mBGMName);
    } else {
        a->isBGMOn = false;
        a->StopBGM();
    }
}

bool AudioTools::BmgOn() const {
    AudioManager* a = Player();
    // With no player the stored switch answers, so the result is meaningful before Init.
    return a ? a->isBGMOn : KeelhornFileMgr::Instance().LoadBgm() == "open";
}

bool AudioTools::SeOn() const {
    AudioManager* a = Player();
    return a ? a->isSEOn : KeelhornFileMgr::Instance().LoadSe() == "open";
}

void AudioTools::OpenBgm() {
    if (AudioManager* a = Player()) {
        a->isBGMOn = true;
        if (!a->mBGMName.empty()) a->PlayBGM(a->mBGMName);
    }
    // Saved outside the player check, so a choice made without a player is picked up by the next
    // Init.
    KeelhornFileMgr::Instance().SaveBGM(true);
}

void AudioTools::CloseBgm() {
    if (AudioManager* a = Player()) {
        a->isBGMOn = false;
        a->StopBGM();
    }
    KeelhornFileMgr::Instance().SaveBGM(false);
}

void AudioTools::OpenSe() {
    if (AudioManager* a = Player()) a->isSEOn = true;
    KeelhornFileMgr::Instance().SaveSe(true);
}

void AudioTools::CloseSe() {
    // Only the flag changes here; unlike CloseBgm, no call is made to stop what is already
    // sounding.
    if (AudioManager* a = Player()) a->isSEOn = false;
    KeelhornFileMgr::Instance().SaveSe(false);
}

void AudioTools::PlayBgm(const std::string& name) {
    if (AudioManager* a = Player()) a->PlayBGM(name);
}

void AudioTools::StopBGM() {
    if (AudioManager* a = Player()) a->StopBGM();
}

void AudioTools::StopBattleBGM() {
    AudioManager* a = Player();
    if (!a) return;
    a->StopBGM();
    // Any other track keeps its name, so Init and OpenBgm can still replay it.
    if (a->mBGMName == BATTLE_BGM) a->mBGMName.clear();
}

void AudioTools::Clear() {
    if (AudioManager* a = Player()) a->Clear();
}

engine::AudioSource* AudioTools::PlaySE(const std::string& name, engine::GameObject* target, float delay, bool loop,
                                        float volume, const std::string& tag) {
    AudioManager* a = Player();
    return a ? a->PlaySE(name, target, delay, loop, volume, tag) : nullptr;
}

engine::AudioSource* AudioTools::PlayOE(const std::string& name, engine::GameObject* target, float delay, bool loop,
                                        float volume) {
    AudioManager* a = Player();
    return a ? a->PlayOE(name, target, delay, loop, volume) : nullptr;
}
