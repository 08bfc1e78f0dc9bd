#pragma once
// Diagnostic event reporter. This platform has no reporting service: every
// operation is empty and records nothing.
#include <string>

class BugReport {
public:
    BugReport() = delete;
    static void Init() {}
    static void LoginTrack() {}
    static void Start(const std::string& account, int level, const std::string& accountType) {
        (void)account;
        (void)level;
        (void)accountType;
    }
    static void PayTrack(double amount, const std::string& currency) {
        (void)amount;
        (void)currency;
    }
    static void AddEvent(const std::string& name, const std::string& content) {
        (void)name;
        (void)content;
    }
};
