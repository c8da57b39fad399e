#pragma once

#include "platform/Services.h"

// The program's implementations of the platform services that need no widgets, so a front end
// without windows uses the same clock, sleep, profile and platform id as the window.

class QtClock : public ClockService {
public:
    QDateTime NowUtc() const override;
};

class QtSleep : public SleepService {
public:
    void Sleep(int milliseconds) override;
};

// An INI file read and written with QSettings; sections are groups. The program's profile is
// the file of the organisation "Vostar" and the application's name.
class QtProfile : public ProfileService {
public:
    QtProfile();
    explicit QtProfile(QString file);

    int GetInt(const QString& section, const QString& name, int defaultValue) const override;
    QString GetString(const QString& section, const QString& name,
                      const QString& defaultValue) const override;
    bool WriteValues(const QString& section, const std::vector<ProfileValue>& values) override;

private:
    QString m_file;
};

// This platform is of the NT-like class.
class QtOsVersion : public OsVersionService {
public:
    std::optional<unsigned> PlatformId() const override;
};
