#pragma once
// On the boot scene's object of the same name: when it is created the app-event
// service is initialised (or the activation reported), when it starts the
// attribution service is started with its key and store id (settings) and
// begins tracking. Once per process, whatever the channel: a scene loaded again
// does not start them twice.
#include "engine/Component.h"

class AttributionStarter : public engine::Component {
public:
    void Awake() override;
    void Start() override;

    static inline bool awoken = false;
    static inline bool started = false;
};
