// SPDX-License-Identifier: GPL-3.0-or-later
#include "scopedenvironment.h"

#include <QtGlobal>

#include <ctime>

ScopedEnvironment::ScopedEnvironment(const char* name, const QByteArray& value)
    : name_(name)
{
    if (qEnvironmentVariableIsSet(name))
        previous_ = qgetenv(name);
    qputenv(name, value);
}

ScopedEnvironment::~ScopedEnvironment()
{
    if (previous_)
        qputenv(name_, *previous_);
    else
        qunsetenv(name_);
}

ScopedTimeZone::ScopedTimeZone(const char* zone)
    : zone_(std::in_place, "TZ", zone)
{
    tzset();
}

ScopedTimeZone::~ScopedTimeZone()
{
    // The C library reads TZ again only when asked, after the earlier zone is back.
    zone_.reset();
    tzset();
}
