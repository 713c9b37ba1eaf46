#pragma once

#include "utils/json.h"

#include <QString>

struct AdminUser {
    QString id;
    QString username;
    QString comId;
    QString locId;
    QString groupId;

    // Never fails: every member has a fallback.
    static AdminUser fromJson(const Json &object);

    friend bool operator==(const AdminUser &, const AdminUser &) = default;
};
