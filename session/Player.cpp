#include "session/Player.h"

#include <algorithm>

#include "core/GameCoreSeam.h"
#include "core/KeelhornFileMgr.h"
#include "core/Outlog.h"
#include "session/OutsiderIO.h"
#include "session/records/ReplyRecords.h"

std::shared_ptr<Player> Player::FromJson(const nlohmann::ordered_json& data) {
    if (!data.is_object()) return nullptr;
    kh_record::ReadError err;
    auto p = kh_record::ParseRecord<Player>(data, &err);
    if (!p) Outlog::Debug("profile does not convert: " + err.where + ": " + err.what);
    return p;
}

void Player::CheckClearCache() {
    if (clearCache) KeelhornFileMgr::Instance().Clear();
}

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

void Player::DealNoticeIds() {
    KeelhornFileMgr& store = KeelhornFileMgr::Instance();
    const std::vector<std::string> front = store.LoadFrontNotice();  // stored empty when missing
    const bool changed = noticeIds.size() != front.size() ||
                         std::any_of(noticeIds.begin(), noticeIds.end(), [&](const std::string& id) {
                             return std::find(front.begin(), front.end(), id) == front.end();
                         });
    const std::string language = CoreSeam::CurrentLanguage();
    if (changed) {
        // The ids asked for are the ones stored once the texts are in.
        OutsiderIO::GetNoticeContentMsg(
            [ids = noticeIds](std::shared_ptr<GetNoticeContent> r) {
                if (!r || !r->success) return;
                KeelhornFileMgr& s = KeelhornFileMgr::Instance();
                s.SaveFrontNotice(ids);
                s.SaveNoticeContents(r->notices);
                s.SaveHasEmail(true);
            },
            id, language, noticeIds);
        return;
    }
    if (!store.LoadChangeLanguage()) return;  // stored false when missing
    OutsiderIO::GetNoticeContentMsg(
        [](std::shared_ptr<GetNoticeContent> r) {
            if (!r || !r->success) return;
            KeelhornFileMgr& s = KeelhornFileMgr::Instance();
            s.SaveChangeLanguage(false);
            s.SaveNoticeContents(r->notices);
        },
        id, language, noticeIds);
}

namespace {

// Deck by deck, over the seats of each saved deck: another number of decks,
// or a saved deck longer than the profile's, differs; the profile's seats
// past a shorter saved deck are not compared.
bool SameDecks(const std::vector<Deck>& saved, const std::vector<Deck>& current) {
    if (saved.size() != current.size()) return false;
    for (size_t d = 0; d < saved.size(); ++d) {
        const auto& a = saved[d].crews;
        const auto& b = current[d].crews;
        if (a.size() > b.size()) return false;
        for (size_t s = 0; s < a.size(); ++s)
            if (a[s] != b[s]) return false;
    }
    return true;
}

}  // namespace

void Player::AutoSaveCrewDecks(bool needLoading, bool isLogin) {
    KeelhornFileMgr& store = KeelhornFileMgr::Instance();
    const std::vector<Deck>& current = crew.decks;
    const auto saved = store.LoadCrewDecks<Deck>();
    if (!saved) {
        store.SaveCrewDecks(current);
        return;
    }
    if (isLogin && SameDecks(*saved, current)) return;
    std::weak_ptr<Player> self = weak_from_this();
    OutsiderIO::DeployCrewMsg(
        [self, sent = *saved](std::shared_ptr<CrewDeployRes> r) {
            auto p = self.lock();
            if (!p || !r) return;
            KeelhornFileMgr& files = KeelhornFileMgr::Instance();
            // Seats changed on the allotment screen while this save was on
            // the way are newer than its answer: they stay in the profile
            // and on the device, and go with the next save.
            const auto now = files.LoadCrewDecks<Deck>();
            const bool newer = now && !SameDecks(*now, sent);
            // A refusal carries the server's crew; either way the local copy
            // becomes the profile's, so a refused line-up is not sent again.
            if (r->crew) p->crew = *r->crew;
            if (!r->success) Outlog::Warn("crew line-ups refused by the server; the server's are kept");
            if (newer) {
                for (size_t d = 0; d < p->crew.decks.size() && d < now->size(); ++d) {
                    auto& crews = p->crew.decks[d].crews;
                    const auto& edited = (*now)[d].crews;
                    for (size_t s = 0; s < crews.size() && s < edited.size(); ++s) crews[s] = edited[s];
                }
            }
            files.SaveCrewDecks(p->crew.decks);
        },
        id, *saved, needLoading);
}
