/*
 * Builds the cached profile from the login reply and keeps its derived values in step: the guide
 * string, the gem balance and the merged donation notices.
 */
#include "lobby/service/Player.h"

#include "core/KeelhornFileMgr.h"
#include "core/Outlog.h"

std::shared_ptr<Player> Player::FromJson(const nlohmann::json& data) {
    if (!data.is_object()) return nullptr;
    kh_record::ReadError err;
    auto p = kh_record::ParseRecord<Player>(data, &err);
    if (!p) Outlog::Debug("profile does not convert: " + err.where + ": " + err.what);
    return p;
}

void Player::CheckClearCache() {
    if (clearCache) KeelhornFileMgr::Instance().Clear();
}

// Fills gameNewGuide only while it is empty. The result has at least 15 characters: gameGuide 42
// gives "42" and 13 zeros, -1 gives "1" and 14 zeros.
void Player::CheckResetGameNewGuid() {
    if (!gameNewGuide.empty()) return;
    if (gameGuide == -1) {
        gameNewGuide = "1" + std::string(14, '0');
    } else {
        gameNewGuide = std::to_string(gameGuide);
        if (gameNewGuide.size() < 15) gameNewGuide.append(15 - gameNewGuide.size(), '0');
    }
}

void Player::SetGem(int value) {
    // Only a drop is reported: from 50 to 30 reports 20.
    if (value < gem && trackDiamondSpent) trackDiamondSpent(gem - value);
    gem = value;
}

void Player::AddDonateNotices(DonateNotice dn) {
    for (DonateNotice& n : donateNotices) {
        if (n.from == dn.from && n.shipId == dn.shipId && n.moduleIdx == dn.moduleIdx) {
            n.count += dn.realCount;
            return;
        }
    }
    dn.count = dn.realCount;
    donateNotices.push_back(std::move(dn));
}
