#pragma once

#include "widgets/theme.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QIcon>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class QLabel;

namespace Paint {
// A Material icon by its ligature name, centred in rect.
void icon(QPainter &p, const QRectF &rect, const QString &name, const QColor &color, double size);
// The busy spinner: an arc turning with the clock.
void spinner(QPainter &p, const QRectF &rect, const QColor &color, double width = 2.5);
QColor withAlpha(QColor c, double alpha);
} // namespace Paint

// Repaints itself whenever the theme moves.
class ThemedWidget : public QWidget {
    Q_OBJECT
public:
    explicit ThemedWidget(QWidget *parent = nullptr);
};

class IconView : public ThemedWidget {
    Q_OBJECT
public:
    IconView(const QString &name, double size, QColor color = {}, QWidget *parent = nullptr);
    void setIcon(const QString &name);
    void setColor(const QColor &color);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_name;
    double m_size;
    QColor m_color; // invalid: the theme's primary colour
};

class Spinner : public ThemedWidget {
    Q_OBJECT
public:
    explicit Spinner(int diameter = 28, QColor color = {}, QWidget *parent = nullptr);
    QSize sizeHint() const override { return {m_diameter, m_diameter}; }

protected:
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;
    void hideEvent(QHideEvent *) override;

private:
    int m_diameter;
    QColor m_color;
    QTimer m_timer;
};

// A diagonal gradient band; children are laid out on it.
class GradientBand : public ThemedWidget {
    Q_OBJECT
public:
    GradientBand(QColor from, QColor to, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QColor m_from, m_to;
};

// The full-width action button: gradient, rounded, 52 high; when busy it is disabled and shows a
// white spinner instead of its text.
class GradientButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit GradientButton(const QString &text, QWidget *parent = nullptr);
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    QSize sizeHint() const override { return {240, 52}; }

protected:
    void paintEvent(QPaintEvent *) override;
    void enterEvent(QEnterEvent *) override { update(); }
    void leaveEvent(QEvent *) override { update(); }

private:
    bool m_busy = false;
    QTimer m_tick;
};

// An outlined button with a leading icon; when busy a small spinner takes the icon's place.
class OutlinedButton : public QAbstractButton {
    Q_OBJECT
public:
    OutlinedButton(const QString &icon, const QString &text, QWidget *parent = nullptr);
    void setBusy(bool busy);
    void setIconName(const QString &icon) {
        m_icon = icon;
        update();
    }
    QSize sizeHint() const override { return {200, 50}; }

protected:
    void paintEvent(QPaintEvent *) override;
    void enterEvent(QEnterEvent *) override { update(); }
    void leaveEvent(QEvent *) override { update(); }

private:
    QString m_icon;
    bool m_busy = false;
    QTimer m_tick;
};

// A flat text button (links such as "Forgot Password?").
class TextButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit TextButton(const QString &text, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
};

// A round icon button for bands (the settings gear, the menu).
class RoundIconButton : public QAbstractButton {
    Q_OBJECT
public:
    RoundIconButton(const QString &icon, QColor color, QWidget *parent = nullptr);
    QSize sizeHint() const override { return {44, 44}; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_icon;
    QColor m_color;
};

// A filled, outlined, single-line field with a floating label and a leading icon.
class TextField : public ThemedWidget {
    Q_OBJECT
public:
    TextField(const QString &label, const QString &icon, QWidget *parent = nullptr);
    QLineEdit *edit() const { return m_edit; }
    QString text() const { return m_edit->text(); }
    void setText(const QString &text) { m_edit->setText(text); }
    void setHint(const QString &hint) { m_edit->setPlaceholderText(hint); }
    // A trailing icon button, such as the eye of a password field.
    QAbstractButton *addTrailingButton(const QString &icon);
    void setTrailingIcon(const QString &icon);
    QSize sizeHint() const override { return {280, 60}; }

Q_SIGNALS:
    void submitted();

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void relayout();

    QString m_label;
    QString m_icon;
    QLineEdit *m_edit;
    QAbstractButton *m_trailing = nullptr;
    QString m_trailingIcon;
};

// A drop-down in a filled, outlined box with a floating label, a leading icon and a placeholder.
class DropDown : public ThemedWidget {
    Q_OBJECT
public:
    DropDown(const QString &label, const QString &icon, const QString &placeholder,
             QWidget *parent = nullptr);
    QComboBox *combo() const { return m_combo; }
    // Entries as (value, shown text); the current value is kept when it is still offered.
    void setEntries(const QList<std::pair<QString, QString>> &entries);
    void setValue(const std::optional<QString> &value);
    std::optional<QString> value() const;
    // An icon shown before every entry, from the icon font.
    void setEntryIcon(const QString &glyph);
    QSize sizeHint() const override { return {280, 60}; }

Q_SIGNALS:
    void picked(const std::optional<QString> &value);

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void changeEvent(QEvent *) override;

private:
    void placeCombo();

    QString m_label;
    QString m_icon;
    QComboBox *m_combo;
    QIcon m_entryIcon;
    bool m_settingUp = false;
};

// The red error box and the teal information box.
class NoticeBox : public ThemedWidget {
    Q_OBJECT
public:
    enum class Kind { Error, Info };
    NoticeBox(Kind kind, QWidget *parent = nullptr);
    void setText(const QString &text);
    QString text() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {120, 48}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    Kind m_kind;
    QString m_text;
};

// A card: rounded corners (16) and a soft shadow.
class Card : public ThemedWidget {
    Q_OBJECT
public:
    explicit Card(QWidget *parent = nullptr, QColor fill = {});
    void setFill(const QColor &fill) {
        m_fill = fill;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QColor m_fill;
};

// A white (surface) panel with rounded top corners, below a header band.
class Panel : public ThemedWidget {
    Q_OBJECT
public:
    explicit Panel(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *) override;
};

// A label painted in Poppins with a theme colour role.
QLabel *makeLabel(const QString &text, double size, QFont::Weight weight, QColor color = {},
                  QWidget *parent = nullptr);

// The transient message at the bottom of a screen.
class Toast : public QWidget {
    Q_OBJECT
public:
    static void show(QWidget *screen, const QString &text, int ms = 3000);
    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    explicit Toast(QWidget *parent, QString text);
    QString m_text;
};
