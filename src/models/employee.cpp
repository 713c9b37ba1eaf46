/*
 * Builds an Employee from one server row: text members fall back to empty, the name tries
 * emp_printname, then full_name, and emp_active falls back to 1.
 */
#include "models/employee.h"

using namespace JsonForms;

Employee Employee::fromJson(const Json &object) {
    Employee e;
    e.empId = textForm(member(object, "emp_id")).value_or(QString());
    // A null "emp_printname" counts as absent, like a missing one.
    e.empPrintname = textForm(member(object, "emp_printname"))
                         .value_or(textForm(member(object, "full_name")).value_or(QString()));
    e.empDesignation = textForm(member(object, "emp_designation")).value_or(QString());
    e.empActive = integerForm(member(object, "emp_active"), QStringLiteral("1"), 1);
    return e;
}
