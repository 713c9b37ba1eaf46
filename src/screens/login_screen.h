/*
 * Declares the sign-in screen, whose widgets all follow one State value. The public coroutines and
 * selection calls, with state() and the field and header getters, let callers drive and inspect it
 * without clicking through the UI.
 */
#pragma once

#include "models/admin_user.h"
#include "widgets/navigator.h"

#include <QCoro/QCoroTask>

class TextField;
class DropDown;
class GradientButton;
class NoticeBox;
class HeroHeader;
class QLabel;
class QStackedLayout;
class Card;
class QAbstractButton;

// The door to the console: pick an administrator of the site, enter the password, sign in.
class LoginScreen : public Screen {
    Q_OBJECT
public:
    explicit LoginScreen(QWidget *parent = nullptr);

    // Everything rebuild() shows; isLoading starts true so the first display is the loading page,
    // and obscurePassword starts true so the password is hidden.
    struct State {
        QList<AdminUser> adminUsers;
        std::optional<AdminUser> selectedAdmin;
        bool isLoading = true;
        bool obscurePassword = true;
        std::optional<QString> errorMessage;
    };
    const State &state() const { return m_state; }

    QCoro::Task<void> loadEmployees();
    QCoro::Task<void> login();
    void selectAdmin(const std::optional<QString> &adminId);
    void openSettings();

    TextField *passwordField() const { return m_password; }
    HeroHeader *header() const { return m_header; }

    // Screen height in pixels below which the header turns compact.
    static constexpr int compactBelowHeight = 700;

protected:
    void onFirstShown() override;
    void resizeEvent(QResizeEvent *) override;

private:
    void rebuild();

    State m_state;
    HeroHeader *m_header;
    QStackedLayout *m_body;
    QWidget *m_form;
    DropDown *m_admins;
    Card *m_chosen;
    QLabel *m_chosenName;
    QLabel *m_chosenId;
    TextField *m_password;
    QAbstractButton *m_eye;
    NoticeBox *m_error;
    GradientButton *m_loginButton;
};
