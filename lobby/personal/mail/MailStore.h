#pragma once
// The stored mails of the mail window, kept as the whole mail texts in the
// one save file ("email", "payment"). That file reads as unreadable above
// 4 MiB, so each list is bounded by a count and a byte budget, the oldest
// dropped first: a long mailbox never costs the player the whole save.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "session/records/SubRecords.h"

namespace mail_store {

constexpr size_t kMaxMails = 3000;
constexpr size_t kMaxBytes = 1u << 20;  // per list
constexpr int64_t kMaxAge = 604800;     // 7 days
constexpr int kGift = 15, kDelayed = 12;

// The inbox types the mail window has an item for.
bool ShownType(int msgType);
// Why an inbox mail with this content would not be shown at `now` (a type
// without an item, a negative time, older than 7 days but not a delayed
// purchase notice); empty when it is shown.
std::string WhyUnshown(const LegionNotice& n, int64_t now);

// Oldest entries dropped until the list is within both bounds; how many went.
size_t Bound(std::vector<std::string>& list);
// The mail's "mailId" as text; empty when the text is not a mail object.
std::string MailIdOf(const std::string& mailText);
// The mail's "content" read as that record; none when it does not read.
std::optional<LegionNotice> NoticeOf(const std::string& mailText);
std::optional<PurchaseRecord> PurchaseOf(const std::string& mailText);
// Removes every inbox mail older than 7 days at `now`, except the delayed
// purchase notices (type 12), which stay; mails that do not read stay too.
size_t DropOld(std::vector<std::string>& list, int64_t now);
// Removes the gift mails (type 15) of one sender.
size_t DropGiftsFrom(std::vector<std::string>& list, const std::string& senderId);

}  // namespace mail_store
