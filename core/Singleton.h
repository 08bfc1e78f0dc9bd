#pragma once
// One lazily created process-wide instance per manager type. Managers are
// first touched on the main thread, so there is no lock.
template <class T>
class Singleton {
public:
    static T& Instance() {
        if (!_instance) _instance = new T();
        return *_instance;
    }
    static bool HasInstance() { return _instance != nullptr; }
    // Tests and the restart path start a manager afresh.
    static void DestroyInstance() {
        delete _instance;
        _instance = nullptr;
    }

protected:
    Singleton() = default;
    ~Singleton() = default;

private:
    static inline T* _instance = nullptr;
};
