/*
 * Builds the error objects; m_what is filled from m_text, which is declared first and so set
 * first, giving what() lasting UTF-8 storage.
 */
#include "utils/errors.h"

AppError::AppError(QString text)
    : m_text(std::move(text))
    , m_what(m_text.toStdString()) {
}

HttpError::HttpError(Kind kind, QString text, std::optional<int> statusCode, std::optional<Json> body)
    : AppError(std::move(text))
    , m_kind(kind)
    , m_statusCode(statusCode)
    , m_body(std::move(body)) {
}
