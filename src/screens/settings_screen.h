#pragma once

#include "models/admin_user.h"
#include "widgets/navigator.h"

#include <QMap>

class Switch;
class QLabel;

// Who is signed in and where, the dark-mode switch, a few switches that live only on this screen,
// and sign-out.
class SettingsScreen : public Screen {
    Q_OBJECT
public:
    explicit SettingsScreen(QWidget *parent = nullptr);

    struct Card {
        QString displayName, meta, role, initial;
    };
    static Card cardFrom(const std::optional<AdminUser> &admin, const QMap<QString, QString> &config);
    const Card &card() const { return m_card; }

    bool darkMode() const { return m_darkMode; }
    void setDarkMode(bool enabled);
    void logout();
    Switch *switchNamed(const QString &title) const;

protected:
    void onFirstShown() override;

private:
    void rebuildCard();

    bool m_pushNotifications = true;
    bool m_biometricLogin = false;
    bool m_darkMode = false;
    bool m_autoCheckOut = true;
    Card m_card;
    QWidget *m_adminCard;
};
