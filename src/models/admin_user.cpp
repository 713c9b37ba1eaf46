#include "models/admin_user.h"

using namespace JsonForms;

namespace {

// The server spells some members two ways; the first spelling wins whenever it has a value, even "".
QString textOfEither(const Json &object, std::string_view first, std::string_view second) {
    return textForm(member(object, first)).value_or(textForm(member(object, second)).value_or(QString()));
}

} // namespace

AdminUser AdminUser::fromJson(const Json &object) {
    AdminUser a;
    a.id = textForm(member(object, "id")).value_or(QString());
    a.username = textForm(member(object, "username")).value_or(QString());
    a.comId = textOfEither(object, "com_id", "comid");
    a.locId = textOfEither(object, "loc_id", "locid");
    a.groupId = textForm(member(object, "group_id")).value_or(QString());
    return a;
}
