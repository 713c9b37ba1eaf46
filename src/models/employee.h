#pragma once

#include "utils/json.h"

#include <QString>

struct Employee {
    QString empId;
    QString empPrintname;
    QString empDesignation;
    qint64 empActive = 1;

    bool isActive() const { return empActive == 1; }

    // Never fails: every member has a fallback.
    static Employee fromJson(const Json &object);
};
