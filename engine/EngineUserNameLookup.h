#pragma once

// Answers the name validator of new accounts from the engine: a user found by that exact name
// means the name is taken. Main thread, like the engine.

#include <engine/Engine.h>
#include <engine/UserEngine.h>
#include <persistent_data_entities/User.h>

#include <qtaux_core/input_validators/UserNameLookup.h>

class EngineUserNameLookup : public UserNameLookup
{
public:
    explicit EngineUserNameLookup(Engine* engine) : m_engine(engine) {}

    bool isUserNameTaken(const QString& userName) const override
    {
        return !m_engine->userEngine()->findUserByUserName(userName).isNull();
    }

private:
    Engine* m_engine;
};
