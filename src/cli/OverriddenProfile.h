#pragma once

#include "fuses/AutoProgProfile.h"
#include "platform/Services.h"

// The per-user profile with the auto-programming section answered from a profile of this run
// only; every other value comes from the store, and nothing is ever written.
class OverriddenProfile : public ProfileService {
public:
    OverriddenProfile(const ProfileService& stored, const AutoProgProfile& autoProg)
        : m_stored(stored), m_autoProg(autoProg) {}

    int GetInt(const QString& section, const QString& name, int defaultValue) const override {
        if (section == AutoProgSection())
            for (const AutoProgValue& value : kAutoProgValues)
                if (AutoProgValueName(value) == name) {
                    AutoProgProfile copy = m_autoProg;
                    return value.member(copy);
                }
        return m_stored.GetInt(section, name, defaultValue);
    }
    QString GetString(const QString& section, const QString& name,
                      const QString& defaultValue) const override {
        return m_stored.GetString(section, name, defaultValue);
    }
    bool WriteValues(const QString&, const std::vector<ProfileValue>&) override { return false; }

private:
    const ProfileService& m_stored;
    AutoProgProfile m_autoProg;
};
