/*
 * Implements the shared widget kit: painting helpers in Paint plus buttons, inputs, notices,
 * cards, a panel, labels and toasts that draw themselves with QPainter. Colours are read from
 * ThemeService::theme() during each paint, and widgets that follow the theme (ThemedWidget
 * subclasses, or those calling followTheme) repaint on themeChanged, so a theme switch needs no
 * rebuild. Animated parts run a 16 ms timer only while busy or shown and take each frame's shape
 * from the wall clock. TextField and DropDown place a frameless QLineEdit or QComboBox over a box
 * they paint themselves, and restyle that child on each themeChanged.
 */
#include "widgets/kit.h"

#include "services/theme_service.h"

#include <QAbstractItemView>
#include <QDateTime>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QStyledItemDelegate>
#include <QTimer>

namespace {

const Theme &theme() {
    return ThemeService::theme();
}

// The widget is the connection's context, so the connection goes away when the widget is
// destroyed.
void followTheme(QWidget *widget) {
    QObject::connect(&ThemeService::instance(), &ThemeService::themeChanged, widget,
                     [widget] { widget->update(); });
}

} // namespace

namespace Paint {

// Draws the name as text in the icon font at the given size, centred in rect; saving and restoring
// keeps the caller's pen and font.
void icon(QPainter &p, const QRectF &rect, const QString &name, const QColor &color, double size) {
    p.save();
    p.setFont(Fonts::icons(size));
    p.setPen(color);
    p.drawText(rect, Qt::AlignCenter, name);
    p.restore();
}

// Holds no state: each frame comes from the wall clock, so any widget repainting about every 16 ms
// animates it. The arc's start turns a full circle every 1000 ms, and its length swings between
// 90° and 240° every 2400 ms, e.g. 1200 ms into that cycle gives 90 + 150 × sin(π/2) = 240°.
void spinner(QPainter &p, const QRectF &rect, const QColor &color, double width) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const qint64 ms = QDateTime::currentMSecsSinceEpoch();
    const int start = int((ms % 1000) * 360 / 1000);
    const double sweep = 90 + 150 * std::abs(std::sin((ms % 2400) / 2400.0 * M_PI));
    QPen pen(color, width);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    // Insetting by the pen width keeps the round-capped stroke inside rect.
    const QRectF r = rect.adjusted(width, width, -width, -width);
    // Qt arc angles are in sixteenths of a degree; negative values run clockwise.
    p.drawArc(r, -start * 16, int(-sweep * 16));
    p.restore();
}

// Takes the colour by value and sets its alpha as a fraction from 0 to 1, leaving the caller's
// colour unchanged.
QColor withAlpha(QColor c, double alpha) {
    c.setAlphaF(float(alpha));
    return c;
}

} // namespace Paint

ThemedWidget::ThemedWidget(QWidget *parent)
    : QWidget(parent) {
    followTheme(this);
}

IconView::IconView(const QString &name, double size, QColor color, QWidget *parent)
    : ThemedWidget(parent)
    , m_name(name)
    , m_size(size)
    , m_color(color) {
    // The size is fixed once from the icon size; later changes to colour or icon do not resize.
    setFixedSize(sizeHint());
}

void IconView::setIcon(const QString &name) {
    m_name = name;
    update();
}

void IconView::setColor(const QColor &color) {
    m_color = color;
    update();
}

QSize IconView::sizeHint() const {
    // One pixel of slack on each side around the rounded-up glyph size, e.g. 22.5 gives 25 × 25.
    const int side = int(std::ceil(m_size)) + 2;
    return {side, side};
}

void IconView::paintEvent(QPaintEvent *) {
    QPainter p(this);
    // An invalid colour means the theme's primary, read at each paint, so it follows theme
    // changes.
    Paint::icon(p, rect(), m_name, m_color.isValid() ? m_color : theme().primary, m_size);
}

Spinner::Spinner(int diameter, QColor color, QWidget *parent)
    : ThemedWidget(parent)
    , m_diameter(diameter)
    , m_color(color) {
    // The 16 ms timer only triggers repaints; the arc itself comes from Paint::spinner's clock, so
    // the timer runs only while shown.
    setFixedSize(diameter, diameter);
    m_timer.setInterval(16);
    connect(&m_timer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

void Spinner::paintEvent(QPaintEvent *) {
    QPainter p(this);
    // Pen width is a tenth of the diameter with a floor of 2, e.g. 28 px gives 2.8 and 16 px gives
    // 2.
    Paint::spinner(p, rect(), m_color.isValid() ? m_color : theme().primary,
                   std::max(2.0, m_diameter / 10.0));
}

void Spinner::showEvent(QShowEvent *) {
    m_timer.start();
}

void Spinner::hideEvent(QHideEvent *) {
    m_timer.stop();
}

GradientBand::GradientBand(QColor from, QColor to, QWidget *parent)
    : ThemedWidget(parent)
    , m_from(from)
    , m_to(to) {
}

void GradientBand::paintEvent(QPaintEvent *) {
    QPainter p(this);
    // The gradient runs diagonally from the top-left to the bottom-right corner.
    QLinearGradient g(rect().topLeft(), rect().bottomRight());
    g.setColorAt(0, m_from);
    g.setColorAt(1, m_to);
    p.fillRect(rect(), g);
}

GradientButton::GradientButton(const QString &text, QWidget *parent)
    : QAbstractButton(parent) {
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(52);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    m_tick.setInterval(16);
    connect(&m_tick, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    followTheme(this);
}

// Busy also disables the button, so it cannot be clicked twice, and runs the repaint timer for the
// spinner.
void GradientButton::setBusy(bool busy) {
    m_busy = busy;
    setEnabled(!busy);
    busy ? m_tick.start() : m_tick.stop();
    update();
}

void GradientButton::paintEvent(QPaintEvent *) {
    const Theme &t = theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Busy buttons are disabled too, but keep full opacity; only a plain disabled button fades to
    // 0.45.
    if (!isEnabled() && !m_busy)
        p.setOpacity(0.45);
    QLinearGradient g(rect().topLeft(), rect().bottomRight());
    // Dark themes use the theme's primary colour fading darker; light themes use a fixed
    // navy-to-blue gradient.
    g.setColorAt(0, t.dark ? t.primary : Brand::navy);
    g.setColorAt(1, t.dark ? t.primary.darker(130) : QColor(0x2B, 0x5C, 0xD6));
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), t.buttonRadius, t.buttonRadius);
    p.fillPath(path, g);
    // A faint white overlay marks hover, only when clickable.
    if (underMouse() && isEnabled())
        p.fillPath(path, QColor(255, 255, 255, 22));
    if (hasFocus())
        p.strokePath(path, QPen(Paint::withAlpha(Qt::white, 0.6), 2));
    // While busy, a 22 px white spinner replaces the text in the middle.
    if (m_busy) {
        const QRectF r(width() / 2.0 - 11, height() / 2.0 - 11, 22, 22);
        Paint::spinner(p, r, Qt::white, 2.5);
        return;
    }
    p.setPen(Qt::white);
    p.setFont(Fonts::poppins(15, QFont::DemiBold, 0.5));
    p.drawText(rect(), Qt::AlignCenter, text());
}

OutlinedButton::OutlinedButton(const QString &icon, const QString &text, QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(icon) {
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(50);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    m_tick.setInterval(16);
    connect(&m_tick, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    followTheme(this);
}

// Unlike GradientButton, busy here does not disable the button; the caller decides whether it
// stays clickable.
void OutlinedButton::setBusy(bool busy) {
    m_busy = busy;
    busy ? m_tick.start() : m_tick.stop();
    update();
}

void OutlinedButton::paintEvent(QPaintEvent *) {
    const Theme &t = theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(0.5);
    // Inset by half the 1.5 px pen, so the border is not clipped at the widget edge.
    const QRectF r = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    QPainterPath path;
    path.addRoundedRect(r, t.buttonRadius, t.buttonRadius);
    if (underMouse() && isEnabled())
        p.fillPath(path, Paint::withAlpha(t.primary, 0.06));
    p.strokePath(path, QPen(t.primary, hasFocus() ? 2 : 1.5));
    const QFont font = Fonts::poppins(14, QFont::Medium);
    const int textWidth = QFontMetrics(font).horizontalAdvance(text());
    // Icon (22), gap (8) and text are centred as one group. Example: width 300 and text 100 px
    // wide give a group of 130 starting at x 85, with the text at x 115.
    const double total = 22 + 8 + textWidth;
    double x = (width() - total) / 2.0;
    const QRectF iconRect(x, (height() - 22) / 2.0, 22, 22);
    // While busy, a spinner takes the icon's place and the text stays.
    if (m_busy)
        Paint::spinner(p, iconRect.adjusted(2, 2, -2, -2), t.primary, 2);
    else
        Paint::icon(p, iconRect, m_icon, t.primary, 20);
    x += 30;
    p.setPen(t.primary);
    p.setFont(font);
    p.drawText(QRectF(x, 0, textWidth + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

TextButton::TextButton(const QString &text, QWidget *parent)
    : QAbstractButton(parent) {
    setText(text);
    setCursor(Qt::PointingHandCursor);
    followTheme(this);
}

QSize TextButton::sizeHint() const {
    // Text width plus 8 px on each side, 36 px high, measured with the same font paintEvent uses.
    return {QFontMetrics(Fonts::poppins(13, QFont::Medium)).horizontalAdvance(text()) + 16, 36};
}

void TextButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setPen(theme().primary);
    p.setFont(Fonts::poppins(13, QFont::Medium));
    p.drawText(rect(), Qt::AlignCenter, text());
}

RoundIconButton::RoundIconButton(const QString &icon, QColor color, QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(icon)
    , m_color(color) {
    setCursor(Qt::PointingHandCursor);
    setFixedSize(44, 44);
    // Reached with Tab; a click or a new screen does not park the focus ring on it.
    setFocusPolicy(Qt::TabFocus);
}

void RoundIconButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The focus ring shows when the keyboard moved the focus, not after a click or a screen change.
    const bool keyboardFocus = hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange);
    // The hover or focus highlight is a circle inset 2 px, in the icon colour at 15% opacity.
    if (underMouse() || keyboardFocus) {
        p.setBrush(Paint::withAlpha(m_color, 0.15));
        p.setPen(Qt::NoPen);
        p.drawEllipse(rect().adjusted(2, 2, -2, -2));
    }
    Paint::icon(p, rect(), m_icon, m_color, 24);
}

// --- TextField --------------------------------------------------------------------------------------

TextField::TextField(const QString &label, const QString &icon, QWidget *parent)
    : ThemedWidget(parent)
    , m_label(label)
    , m_icon(icon)
    , m_edit(new QLineEdit(this)) {
    // The edit is the focus proxy, so focusing the field focuses the edit; Return emits submitted,
    // and each text change repaints for the floating label.
    setFixedHeight(60);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_edit->setFrame(false);
    m_edit->setFont(Fonts::poppins(15));
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_edit->installEventFilter(this);
    setFocusProxy(m_edit);
    connect(m_edit, &QLineEdit::returnPressed, this, &TextField::submitted);
    connect(m_edit, &QLineEdit::textChanged, this, qOverload<>(&QWidget::update));
    connect(&ThemeService::instance(), &ThemeService::themeChanged, this, [this] {
        const Theme &t = theme();
        m_edit->setStyleSheet(
            QStringLiteral("QLineEdit { background: transparent; color: %1; "
                           "selection-background-color: %2; }")
                .arg(t.text.name(), Paint::withAlpha(t.primary, 0.35).name(QColor::HexArgb)));
        QPalette pal = m_edit->palette();
        pal.setColor(QPalette::PlaceholderText, t.inputLabel);
        m_edit->setPalette(pal);
    });
    // Emitting the service's signal runs this field's restyle at once, but also reaches every
    // other receiver connected to themeChanged.
    Q_EMIT ThemeService::instance().themeChanged();
}

// The button takes the label colour of the current theme at creation and is left out of the focus
// chain.
QAbstractButton *TextField::addTrailingButton(const QString &icon) {
    m_trailingIcon = icon;
    m_trailing = new RoundIconButton(icon, theme().inputLabel, this);
    m_trailing->setFocusPolicy(Qt::NoFocus);
    relayout();
    return m_trailing;
}

void TextField::setTrailingIcon(const QString &icon) {
    // Does nothing until addTrailingButton has been called; after that it rebuilds the button with
    // the new icon.
    if (!m_trailing)
        return;
    delete m_trailing;
    m_trailing = nullptr;
    addTrailingButton(icon);
    // A child created after its parent is shown stays hidden until shown explicitly.
    m_trailing->show();
}

void TextField::relayout() {
    // The edit starts 48 px in, after the icon, and ends 48 px short with a trailing button or 14
    // px without. Example: width 400 with a button gives an edit 304 px wide and the button at x
    // 352, y 8 in the 60 px field.
    const int left = 48;
    const int right = m_trailing ? 48 : 14;
    m_edit->setGeometry(left, 22, width() - left - right, 30);
    if (m_trailing)
        m_trailing->move(width() - 48, (height() - 44) / 2);
}

void TextField::resizeEvent(QResizeEvent *) {
    relayout();
}

bool TextField::eventFilter(QObject *watched, QEvent *event) {
    // Focus changes land on the edit, not on this widget, so they are caught here to repaint the
    // border and label colours.
    if (watched == m_edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    return ThemedWidget::eventFilter(watched, event);
}

void TextField::paintEvent(QPaintEvent *) {
    const Theme &t = theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool focused = m_edit->hasFocus();
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath path;
    path.addRoundedRect(r, t.inputRadius, t.inputRadius);
    p.fillPath(path, t.inputFill);
    p.strokePath(path, QPen(focused ? t.inputFocusedBorder : t.inputBorder, focused ? 2 : 1));
    Paint::icon(p, QRectF(12, 0, 26, height()), m_icon, focused ? t.inputFocusedBorder : t.inputLabel, 22);
    // The label floats above the text once there is text or focus, and sits in the middle otherwise.
    const bool floating = focused || !m_edit->text().isEmpty() || !m_edit->placeholderText().isEmpty();
    p.setPen(focused ? t.inputFocusedBorder : t.inputLabel);
    if (floating) {
        p.setFont(Fonts::poppins(12));
        p.drawText(QRectF(48, 6, width() - 60, 18), Qt::AlignLeft | Qt::AlignVCenter, m_label);
    } else {
        m_edit->setGeometry(m_edit->geometry()); // keep the edit where it is, the label sits on it
        p.setFont(Fonts::poppins(15));
        p.drawText(QRectF(48, 0, width() - 60, height()), Qt::AlignLeft | Qt::AlignVCenter, m_label);
    }
}

// --- DropDown ----------------------------------------------------------------------------------------

namespace {

// Entries 52 high with the product's font.
class EntryDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Keeps the style's width, only the height is fixed.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.setHeight(52);
        return s;
    }
};

} // namespace

// The combo box is the focus proxy. activated, emitted only for a choice by the user, emits
// picked; currentIndexChanged, also from setValue and setEntries, moves the combo and repaints.
DropDown::DropDown(const QString &label, const QString &icon, const QString &placeholder, QWidget *parent)
    : ThemedWidget(parent)
    , m_label(label)
    , m_icon(icon)
    , m_combo(new QComboBox(this)) {
    setFixedHeight(60);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_combo->setFrame(false);
    m_combo->setFont(Fonts::poppins(15));
    m_combo->setPlaceholderText(placeholder);
    m_combo->setItemDelegate(new EntryDelegate(m_combo));
    m_combo->view()->setFont(Fonts::poppins(14));
    m_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_combo->setMinimumContentsLength(8);
    setFocusProxy(m_combo);
    connect(m_combo, &QComboBox::activated, this, [this](int) { Q_EMIT picked(value()); });
    connect(m_combo, &QComboBox::currentIndexChanged, this, [this](int) {
        placeCombo();
        update();
    });
    connect(&ThemeService::instance(), &ThemeService::themeChanged, this, [this] {
        const Theme &t = theme();
        m_combo->setStyleSheet(
            QStringLiteral("QComboBox { background: transparent; color: %1; border: none; }"
                           "QComboBox::drop-down { border: none; width: 28px; }"
                           "QComboBox::down-arrow { image: none; }")
                .arg(t.text.name()));
        QPalette pal = m_combo->palette();
        pal.setColor(QPalette::PlaceholderText, t.inputLabel);
        pal.setColor(QPalette::ButtonText, t.text);
        m_combo->setPalette(pal);
    });
    Q_EMIT ThemeService::instance().themeChanged();
}

// Keeps the current choice by id: if the same id is still among the new entries it stays chosen,
// otherwise the placeholder shows. Each entry stores its id as item data and shows the second
// string.
void DropDown::setEntries(const QList<std::pair<QString, QString>> &entries) {
    const auto current = value();
    m_combo->clear();
    for (const auto &[id, shown] : entries)
        m_combo->addItem(m_entryIcon, shown, id);
    setValue(current);
}

void DropDown::setValue(const std::optional<QString> &v) {
    // No value, or an id not among the entries, gives index -1.
    const int index = v ? m_combo->findData(*v) : -1;
    m_combo->setCurrentIndex(index); // a value that matches no entry shows the placeholder
    update();
}

std::optional<QString> DropDown::value() const {
    if (m_combo->currentIndex() < 0)
        return std::nullopt;
    // Returns the id stored as item data, not the shown text.
    return m_combo->currentData().toString();
}

void DropDown::resizeEvent(QResizeEvent *) {
    placeCombo();
}

void DropDown::placeCombo() {
    // Without a label the choice sits in the middle of the box; a chosen entry's own icon takes the
    // place of the box's icon, the placeholder sits after it.
    const int left = m_entryIcon.isNull() || m_combo->currentIndex() < 0 ? 44 : 10;
    m_combo->setGeometry(left, m_label.isEmpty() ? (height() - 34) / 2 : 20, width() - left - 4, 34);
}

void DropDown::setEntryIcon(const QString &glyph) {
    // Drawn at 40 × 40 logical pixels at the device's pixel ratio and shown at 20 × 20, so the
    // glyph stays sharp. The colour is the theme's label colour at the time of the call.
    QPixmap pixmap(QSize(40, 40) * devicePixelRatioF());
    pixmap.setDevicePixelRatio(devicePixelRatioF());
    pixmap.fill(Qt::transparent);
    {
        QPainter p(&pixmap);
        Paint::icon(p, QRectF(0, 0, 40, 40), glyph, ThemeService::theme().inputLabel, 34);
    }
    m_entryIcon = QIcon(pixmap);
    m_combo->setIconSize(QSize(20, 20));
    // Applied to existing entries here and to later ones through setEntries, so either call may
    // come first.
    for (int i = 0; i < m_combo->count(); ++i)
        m_combo->setItemIcon(i, m_entryIcon);
}

void DropDown::changeEvent(QEvent *e) {
    // Repaints on enable changes because paintEvent fades the box to 0.6 opacity when disabled.
    if (e->type() == QEvent::EnabledChange)
        update();
    ThemedWidget::changeEvent(e);
}

void DropDown::paintEvent(QPaintEvent *) {
    const Theme &t = theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(0.6);
    const bool focused = m_combo->hasFocus();
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath path;
    path.addRoundedRect(r, t.inputRadius, t.inputRadius);
    p.fillPath(path, t.inputFill);
    p.strokePath(path, QPen(focused ? t.inputFocusedBorder : t.inputBorder, focused ? 2 : 1));
    // With icons on the entries, a chosen entry brings its own icon; the box's icon goes with the
    // placeholder.
    if (m_entryIcon.isNull() || m_combo->currentIndex() < 0)
        Paint::icon(p, QRectF(12, 0, 26, height()), m_icon, focused ? t.inputFocusedBorder : t.inputLabel,
                    22);
    // The arrow is painted here, matching the 28 px drop-down area in the style sheet.
    Paint::icon(p, QRectF(width() - 36, 0, 28, height()), QStringLiteral("arrow_drop_down"), t.inputLabel,
                24);
    // Without a label nothing more is drawn; placeCombo centres the choice instead.
    if (m_label.isEmpty())
        return;
    p.setPen(focused ? t.inputFocusedBorder : t.inputLabel);
    p.setFont(Fonts::poppins(12));
    p.drawText(QRectF(48, 5, width() - 60, 18), Qt::AlignLeft | Qt::AlignVCenter, m_label);
}

// --- NoticeBox ---------------------------------------------------------------------------------------

NoticeBox::NoticeBox(Kind kind, QWidget *parent)
    : ThemedWidget(parent)
    , m_kind(kind) {
    // The height follows the wrapped text through heightForWidth.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void NoticeBox::setText(const QString &text) {
    m_text = text;
    // Tells the layout the height may have changed, since it depends on the text.
    updateGeometry();
    update();
}

QString NoticeBox::text() const {
    return m_text;
}

int NoticeBox::heightForWidth(int w) const {
    const QFontMetrics fm(Fonts::poppins(13));
    // Wraps the text in the same width paintEvent uses (width − 56, at least 40) and adds 13 px
    // above and below, with a floor of 48. Example: width 320 wraps in 264 px.
    const QRect bounds = fm.boundingRect(QRect(0, 0, std::max(40, w - 56), 10000), Qt::TextWordWrap, m_text);
    return std::max(48, bounds.height() + 26);
}

QSize NoticeBox::sizeHint() const {
    // Reports the height the text needs at a width of 320.
    return {320, heightForWidth(320)};
}

void NoticeBox::paintEvent(QPaintEvent *) {
    const Theme &t = theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Errors are red; other notices use the theme's secondary colour when dark and teal when
    // light.
    const QColor tone = m_kind == Kind::Error ? Brand::red : (t.dark ? t.secondary : Brand::teal);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(r, 12, 12);
    p.fillPath(path, Paint::withAlpha(tone, 0.10));
    p.strokePath(path, QPen(Paint::withAlpha(tone, m_kind == Kind::Error ? 0.6 : 0.35), 1));
    Paint::icon(p, QRectF(12, 12, 22, 22),
                m_kind == Kind::Error ? QStringLiteral("error_outline") : QStringLiteral("info_outline"),
                tone, 20);
    p.setPen(m_kind == Kind::Error ? Brand::red.darker(t.dark ? 80 : 115)
                                   : (t.dark ? t.text : QColor(0x0F, 0x51, 0x4C)));
    p.setFont(Fonts::poppins(13));
    p.drawText(QRectF(44, 13, width() - 56, height() - 26),
               Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignVCenter, m_text);
}

// --- Card, Panel ---------------------------------------------------------------------------------------

Card::Card(QWidget *parent, QColor fill)
    : ThemedWidget(parent)
    , m_fill(fill) {
    // A blurred shadow 4 px below the card, drawn by the graphics effect outside the widget's own
    // painting.
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(18);
    shadow->setOffset(0, 4);
    shadow->setColor(QColor(15, 23, 42, 28));
    setGraphicsEffect(shadow);
}

void Card::paintEvent(QPaintEvent *) {
    const Theme &t = theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), t.cardRadius, t.cardRadius);
    // An invalid fill colour means the theme's card colour, read at each paint.
    p.fillPath(path, m_fill.isValid() ? m_fill : t.card);
}

Panel::Panel(QWidget *parent)
    : ThemedWidget(parent) {
}

void Panel::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    const QRectF r(rect());
    // The rounded shape extends 40 px below the widget, so only the top corners show as rounded.
    path.addRoundedRect(r.adjusted(0, 0, 0, 40), 28, 28);
    p.fillPath(path, theme().surface);
}

QLabel *makeLabel(const QString &text, double size, QFont::Weight weight, QColor color, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setFont(Fonts::poppins(size, weight));
    label->setWordWrap(true);
    // A valid colour stays fixed; without one the label takes the theme's text colour and follows
    // later theme changes, with the label as the connection's context.
    const auto recolor = [label, color] {
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, color.isValid() ? color : ThemeService::theme().text);
        label->setPalette(pal);
    };
    recolor();
    if (!color.isValid())
        QObject::connect(&ThemeService::instance(), &ThemeService::themeChanged, label, recolor);
    return label;
}

// --- Toast ----------------------------------------------------------------------------------------------

Toast::Toast(QWidget *parent, QString text)
    : QWidget(parent)
    , m_text(std::move(text)) {
    setObjectName(QStringLiteral("Toast"));
    // Mouse events pass through to whatever lies below the toast.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Toast::show(QWidget *screen, const QString &text, int ms) {
    // Removes any toast already on the screen, so only the newest stays; it runs before the new
    // toast exists, so the new one is kept.
    for (Toast *old : screen->findChildren<Toast *>(QString(), Qt::FindDirectChildrenOnly))
        old->deleteLater();
    auto *toast = new Toast(screen, text);
    const QFontMetrics fm(Fonts::poppins(14));
    // As wide as the text plus 20 px on each side, but no wider than the screen less 16 px on each
    // side; the height is the wrapped text plus 14 px above and below. Example: screen 440 and
    // text 200 px wide give a 240 px toast at x 100, 24 px above the bottom.
    const int w = std::min(screen->width() - 32, fm.horizontalAdvance(text) + 40);
    const QRect bounds = fm.boundingRect(QRect(0, 0, w - 40, 1000), Qt::TextWordWrap, text);
    const int h = bounds.height() + 28;
    toast->setGeometry((screen->width() - w) / 2, screen->height() - h - 24, w, h);
    // The base class's show is named because Toast::show takes other arguments.
    toast->QWidget::show();
    toast->raise();
    // The toast is deleted after ms milliseconds; tying the timer to it means a toast removed
    // earlier cancels it.
    QTimer::singleShot(ms, toast, &QObject::deleteLater);
}

void Toast::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 10, 10);
    p.fillPath(path, QColor(0x32, 0x32, 0x32));
    p.setPen(Qt::white);
    p.setFont(Fonts::poppins(14));
    p.drawText(rect().adjusted(20, 14, -20, -14), Qt::TextWordWrap | Qt::AlignCenter, m_text);
}
