#pragma once
// The web addresses and the support mailbox the profile screens open. They
// are settings of the build, empty by default except the shared page: an
// empty one opens nothing.
#include <string>

struct PersonalLinks {
    PersonalLinks() = delete;
    static inline std::string productName = "Keelhorn";
    static inline std::string privacyPage;
    static inline std::string termsPageEn;     // the terms page in English
    static inline std::string termsPageOther;  // the terms page for every other language
    static inline std::string supportMail;     // the feedback mailbox (an address, no "mailto:")
    static inline std::string sharePage = "https://www.keelhorn.example/";  // the game's page shared with a picture
    static inline std::string googlePlayStore;  // the store's host and path up to "/store/apps/details"
    static inline std::string huaweiStore;
    static inline std::string appStoreReviews;
    static inline std::string facebookPage, twitterPage, instagramPage, discordPage;
};
