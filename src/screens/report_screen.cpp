/*
 * Shows one day's attendance as a painted card list with present and absent counts, and saves it
 * as CSV. RecordListModel holds the records; RecordCardDelegate paints each row from it, and
 * DateBand reads the counts and date back from the screen. The filter chips, the date picker and
 * pull-to-refresh all set m_selectedDate and then call loadReport(), which fetches the day and
 * hands the rows to showRecords(). rebuild() keeps the chip highlight, the body page (spinner,
 * empty state or list) and the band in step with m_loading, the records and m_filterIndex.
 */
#include "screens/report_screen.h"

#include "screens/console_rules.h"
#include "services/api_service.h"
#include "utils/time_format.h"
#include "widgets/console_kit.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QSaveFile>
#include <QScrollArea>
#include <QStackedLayout>
#include <QStandardPaths>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

using namespace ConsoleRules;

// Wraps the swap in a model reset so attached views drop every old row and query again.
void RecordListModel::setRecords(QList<AttendanceRecord> records) {
    beginResetModel();
    m_records = std::move(records);
    endResetModel();
}

int RecordListModel::rowCount(const QModelIndex &parent) const {
    // A flat list: only the invisible root has children.
    return parent.isValid() ? 0 : int(m_records.size());
}

// Only the display role answers, with the printed name; the delegate reads the full record from
// the model directly.
QVariant RecordListModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    return m_records[index.row()].empPrintname;
}

namespace {

// Each row is a card of 84 pixels plus a 10-pixel gap below it, which the card rectangle then
// trims from the bottom.
constexpr int kCardHeight = 84;
constexpr int kGap = 10;

class RecordCardDelegate : public QStyledItemDelegate {
public:
    RecordCardDelegate(RecordListModel *model, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_model(model) {}
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override {
        return {option.rect.width(), kCardHeight + kGap};
    }
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        const AttendanceRecord &r = m_model->records()[index.row()];
        const bool present = r.isPresent();
        const QColor tone = present ? Colors::green : Colors::red;
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // The card is inset 16 pixels on each side and stops above the gap.
        const QRectF card = QRectF(option.rect).adjusted(16, 0, -16, -kGap);
        Paint::card(*p, card, 16, Qt::white, 0.08);
        // The status edge on the left.
        QPainterPath clip;
        // Clipping to the card's rounded shape makes the 3-pixel status stripe follow its corners.
        clip.addRoundedRect(card, 16, 16);
        p->setClipPath(clip);
        p->fillRect(QRectF(card.left(), card.top(), 3, card.height()), tone);
        p->setClipping(false);
        const QRectF avatar(card.left() + 14, card.center().y() - 22, 44, 44);
        p->setPen(Qt::NoPen);
        p->setBrush(Paint::withAlpha(Colors::primary, 0.10));
        p->drawEllipse(avatar);
        p->setPen(Colors::primary);
        p->setFont(Fonts::poppins(16, QFont::Bold));
        p->drawText(avatar, Qt::AlignCenter, initial(r.empPrintname, true));
        // The status pill is anchored at the card's top right; its returned rectangle places the
        // worked hours below it and bounds the name on the left.
        const QRectF pill =
            Paint::pill(*p, QPointF(card.right() - 14, card.top() + 18), Qt::AlignRight | Qt::AlignTop,
                        present ? QStringLiteral("Present") : QStringLiteral("Absent"),
                        Fonts::poppins(11, QFont::DemiBold), tone, 0.10, 0, QMarginsF(8, 3, 8, 3));
        p->setPen(Colors::orange);
        p->setFont(Fonts::poppins(12, QFont::DemiBold));
        // The hours box starts 40 pixels left of the pill so longer durations still fit,
        // right-aligned under it.
        p->drawText(QRectF(pill.left() - 40, pill.bottom() + 4, pill.width() + 40, 18),
                    Qt::AlignRight | Qt::AlignVCenter, duration(r.totalWorkHours));
        const double x = avatar.right() + 12;
        // The name gets the space between the avatar and the pill, less an 8-pixel gap, and is
        // elided to fit it.
        const double w = pill.left() - 8 - x;
        p->setPen(Colors::dark);
        p->setFont(Fonts::poppins(14, QFont::DemiBold));
        p->drawText(QRectF(x, card.top() + 16, w, 22), Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(p->font()).elidedText(r.empPrintname, Qt::ElideRight, int(w)));
        // Two time labels: sign-in in green, sign-out in red.
        double tx = x;
        const double ty = card.top() + 44;
        // Draws an icon and its text at tx, then advances tx by the icon slot (17), the text width
        // and a 12-pixel gap, so the sign-out label follows the sign-in label.
        const auto label = [&](const QString &icon, const QString &text, const QColor &c) {
            Paint::icon(*p, QRectF(tx, ty, 14, 18), icon, c, 12);
            p->setPen(c);
            p->setFont(Fonts::poppins(12));
            const int tw = QFontMetrics(p->font()).horizontalAdvance(text);
            p->drawText(QRectF(tx + 17, ty, tw + 2, 18), Qt::AlignLeft | Qt::AlignVCenter, text);
            tx += 17 + tw + 12;
        };
        label(QStringLiteral("login"), fmtTime(r.morningIn), Colors::green);
        label(QStringLiteral("logout"), fmtTime(r.eveningOut), Colors::red);
        p->restore();
    }

private:
    RecordListModel *m_model;
};

// A pill-shaped toggle whose colours blend between off and on through m_t, animated between 0 and
// 1.
class Chip : public QAbstractButton {
public:
    Chip(const QString &text, QWidget *parent)
        : QAbstractButton(parent) {
        setText(text);
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(36);
        // The width is the text width plus 34 pixels of padding.
        setFixedWidth(QFontMetrics(Fonts::poppins(13, QFont::Medium)).horizontalAdvance(text) + 34);
        m_anim.setDuration(180);
        connect(&m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_t = v.toDouble();
            update();
        });
    }
    // Ignores a repeated value, so rebuild() can call it on every chip without restarting
    // animations; otherwise it animates from the current m_t, so a change made halfway reverses
    // smoothly.
    void setSelected(bool selected) {
        if (selected == m_selected)
            return;
        m_selected = selected;
        m_anim.stop();
        m_anim.setStartValue(m_t);
        m_anim.setEndValue(selected ? 1.0 : 0.0);
        m_anim.start();
    }
    // Jumps straight to the end value with no animation.
    void setSelectedNow(bool selected) {
        m_selected = selected;
        m_t = selected ? 1.0 : 0.0;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 3.5, -0.5, -3.5);
        QPainterPath path;
        path.addRoundedRect(r, 20, 20);
        const QColor off = Paint::withAlpha(Colors::primary, 0.06);
        // Linear blend per channel: m_t 0 gives a, 1 gives b, 0.5 the midpoint. It is used for
        // fill, border and text, so a selected chip is solid primary with white text.
        const auto mix = [this](const QColor &a, const QColor &b) {
            return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * m_t),
                                    float(a.greenF() + (b.greenF() - a.greenF()) * m_t),
                                    float(a.blueF() + (b.blueF() - a.blueF()) * m_t),
                                    float(a.alphaF() + (b.alphaF() - a.alphaF()) * m_t));
        };
        p.fillPath(path, mix(off, Colors::primary));
        p.strokePath(path, QPen(mix(Paint::withAlpha(Colors::primary, 0.2), Colors::primary), 1));
        p.setPen(mix(Colors::primary, Qt::white));
        p.setFont(Fonts::poppins(13, QFont::Medium));
        p.drawText(r, Qt::AlignCenter, text());
    }

private:
    QVariantAnimation m_anim;
    bool m_selected = false;
    // Blend position between off (0) and on (1), written by the animation.
    double m_t = 0;
};

// Band under the chips showing the selected date, the employee count and the present and absent
// badges; it repaints from the screen's getters when rebuild() calls update().
class DateBand : public QWidget {
public:
    explicit DateBand(ReportScreen *screen)
        : QWidget(screen)
        , m_screen(screen) {
        setFixedHeight(74);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), Qt::white);
        // Draws one badge right-aligned at right, as wide as the wider of its count and label plus
        // 20, and returns its left edge for the next badge.
        const auto badge = [&](double right, int count, const QString &label, const QColor &c) {
            const QFont big = Fonts::poppins(14, QFont::Bold);
            const QFont small = Fonts::poppins(10);
            const double w = std::max(QFontMetricsF(big).horizontalAdvance(QString::number(count)),
                                      QFontMetricsF(small).horizontalAdvance(label)) +
                             20;
            const QRectF r(right - w, 14, w, 46);
            QPainterPath path;
            path.addRoundedRect(r, 20, 20);
            p.fillPath(path, Paint::withAlpha(c, 0.10));
            p.strokePath(path, QPen(Paint::withAlpha(c, 0.30), 1));
            p.setPen(c);
            p.setFont(big);
            p.drawText(QRectF(r.left(), r.top() + 4, r.width(), 22), Qt::AlignCenter, QString::number(count));
            p.setFont(small);
            p.drawText(QRectF(r.left(), r.top() + 25, r.width(), 16), Qt::AlignCenter, label);
            return r.left();
        };
        // Badges go right to left: Absent sits 20 pixels from the right edge, Present 8 pixels to
        // its left.
        const double left =
            badge(width() - 20, m_screen->absentCount(), QStringLiteral("Absent"), Colors::red);
        const double badgesLeft =
            badge(left - 8, m_screen->presentCount(), QStringLiteral("Present"), Colors::green);
        // The date text runs from x 20 to 8 pixels short of the badges, so its width is their left
        // edge minus 28.
        const double w = badgesLeft - 28;
        p.setPen(Colors::dark);
        p.setFont(Fonts::poppins(14, QFont::DemiBold));
        p.drawText(QRectF(20, 14, w, 24), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(p.font()).elidedText(
                       TimeFormat::longDateLabel(m_screen->selectedDate().date()), Qt::ElideRight, int(w)));
        p.setPen(Colors::grey);
        p.setFont(Fonts::poppins(12));
        p.drawText(QRectF(20, 38, w, 20), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::number(m_screen->records().size()) + QStringLiteral(" employees"));
    }

private:
    ReportScreen *m_screen;
};

// Makes one CSV cell. A cell starting with =, +, -, @, tab or carriage return first gets a leading
// apostrophe so a spreadsheet reads it as text; then a cell holding a comma, quote or line break
// is wrapped in quotes with inner quotes doubled. E.g. -5 becomes '-5, and a"b,c becomes "a""b,c".
QString csvField(QString text) {
    // A spreadsheet must never take text from the server for a formula; our own placeholders are safe.
    const bool placeholder = text == QLatin1String("-") || text == QLatin1String("--:--");
    if (!text.isEmpty() && !placeholder &&
        (text.at(0) == QLatin1Char('=') || text.at(0) == QLatin1Char('+') || text.at(0) == QLatin1Char('@') ||
         text.at(0) == QLatin1Char('\t') || text.at(0) == QLatin1Char('\r') ||
         text.at(0) == QLatin1Char('-')))
        text.prepend(QLatin1Char('\''));
    // The apostrophe is added before quoting, so =1,2 comes out as "'=1,2".
    if (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) ||
        text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))) {
        text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        text = QLatin1Char('"') + text + QLatin1Char('"');
    }
    return text;
}

} // namespace

// The selected date starts at the current clock time, and chip 0 (Today) is highlighted to match
// the default filter index.
ReportScreen::ReportScreen(QWidget *parent)
    : Screen(parent)
    , m_selectedDate(now()) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new AppBar(QStringLiteral("Attendance Report"), false, this);
    connect(bar->setLeading(QStringLiteral("arrow_back")), &QAbstractButton::clicked, this,
            [this] { navigator()->pop(); });
    connect(bar->addAction(QStringLiteral("calendar_month"), QStringLiteral("Pick a day")),
            &QAbstractButton::clicked, this, &ReportScreen::pickDate);
    connect(bar->addAction(QStringLiteral("download"), QStringLiteral("Save as CSV")),
            &QAbstractButton::clicked, this, &ReportScreen::download);
    layout->addWidget(bar);

    auto *chipBand = new QWidget(this);
    chipBand->setAutoFillBackground(true);
    QPalette white = chipBand->palette();
    white.setColor(QPalette::Window, Qt::white);
    chipBand->setPalette(white);
    auto *bandLayout = new QVBoxLayout(chipBand);
    bandLayout->setContentsMargins(16, 12, 16, 12);
    auto *chipScroll = new QScrollArea(chipBand);
    chipScroll->setFrameShape(QFrame::NoFrame);
    chipScroll->setFixedHeight(36);
    chipScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipScroll->setWidgetResizable(true);
    auto *chipRow = new QWidget();
    chipRow->setAutoFillBackground(true);
    chipRow->setPalette(white);
    auto *chips = new QHBoxLayout(chipRow);
    chips->setContentsMargins(0, 0, 0, 0);
    chips->setSpacing(8);
    // Chip index i is what onFilterTap receives: 0 today, 1 this week, 2 this month, 3 custom.
    const char *labels[] = {"Today", "This Week", "This Month", "Custom"};
    for (int i = 0; i < 4; ++i) {
        auto *chip = new Chip(QString::fromLatin1(labels[i]), chipRow);
        chip->setObjectName(QStringLiteral("chip%1").arg(i));
        connect(chip, &QAbstractButton::clicked, this, [this, i] { onFilterTap(i); });
        chips->addWidget(chip);
        m_chips.append(chip);
    }
    chips->addStretch();
    chipScroll->setWidget(chipRow);
    bandLayout->addWidget(chipScroll);
    layout->addWidget(chipBand);

    m_dateBand = new DateBand(this);
    m_dateBand->setObjectName(QStringLiteral("dateBand"));
    layout->addWidget(m_dateBand);
    layout->addWidget(makeHairline(this));

    auto *bodyHolder = new QWidget(this);
    m_body = new QStackedLayout(bodyHolder);
    // Stack pages: 0 spinner, 1 empty state, 2 record list; rebuild() chooses by loading state and
    // record count.
    m_body->addWidget(makeSpinnerPage());
    m_body->addWidget(new EmptyStatePanel(QStringLiteral("event_busy"), QStringLiteral("No Records Found"),
                                          QStringLiteral("There are no attendance records\nfor this date."),
                                          80));
    m_list = makeCardList(&m_model, new RecordCardDelegate(&m_model, nullptr), QStringLiteral("recordList"));
    m_body->addWidget(m_list);
    layout->addWidget(bodyHolder, 1);
    m_pull = new PullToRefresh(m_list, Colors::primary);
    // Shows the refresh indicator, then reloads the same day; rebuild() clears the indicator once
    // loading ends.
    connect(m_pull, &PullToRefresh::refreshRequested, this, [this] {
        m_pull->setRefreshing(true);
        loadReport();
    });
    // Set without animation, so the first rebuild() finds it already selected and leaves it alone.
    static_cast<Chip *>(m_chips[0])->setSelectedNow(true);
    rebuild();
}

void ReportScreen::onFirstShown() {
    loadReport();
}

void ReportScreen::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), Colors::page);
}

// Counted over all records on each call.
int ReportScreen::presentCount() const {
    return int(
        std::count_if(records().begin(), records().end(), [](const auto &r) { return r.isPresent(); }));
}

int ReportScreen::absentCount() const {
    // Every record that is not present counts as absent, so the two counts add up to the record
    // count.
    return int(records().size()) - presentCount();
}

void ReportScreen::rebuild() {
    for (int i = 0; i < m_chips.size(); ++i)
        static_cast<Chip *>(m_chips[i])->setSelected(i == m_filterIndex);
    // While loading, the spinner page hides the list even when older records exist.
    m_body->setCurrentIndex(m_loading ? 0 : (records().isEmpty() ? 1 : 2));
    m_dateBand->update();
    if (!m_loading)
        m_pull->setRefreshing(false);
}

// The fetched day is the date part of m_selectedDate, sent as an ISO day.
QCoro::Task<void> ReportScreen::loadReport() {
    QPointer<ReportScreen> self(this);
    m_loading = true;
    rebuild();
    try {
        QList<AttendanceRecord> rows =
            co_await ApiService::getAttendance(TimeFormat::isoDay(m_selectedDate.date()));
        // After the await the screen may be gone or hidden; in that case it stops without touching
        // members.
        if (!self || !self->isShown())
            co_return;
        showRecords(std::move(rows));
        co_return;
    } catch (const std::exception &) {
        // Silent: the previous records and counts stay.
    }
    // Reached only after a failed request: loading ends and the old records stay shown.
    if (!self || !self->isShown())
        co_return;
    m_loading = false;
    rebuild();
}

void ReportScreen::showRecords(QList<AttendanceRecord> rows) {
    m_model.setRecords(std::move(rows));
    m_loading = false;
    rebuild();
}

void ReportScreen::onFilterTap(int index) {
    const QDateTime n = now();
    QDateTime day;
    if (index == 0) {
        day = n;
    } else if (index == 1) {
        // Goes back to Monday of the current week and keeps the time of day: on a Thursday (day 4)
        // it subtracts 3 days. Index 0 also keeps the current time, while index 2 uses midnight on
        // the 1st.
        day = n.addDays(-(n.date().dayOfWeek() - 1));
    } else if (index == 2) {
        day = QDateTime(QDate(n.date().year(), n.date().month(), 1), QTime(0, 0));
    } else {
        // Any index past 2 opens the picker; the filter index changes only if a day is actually
        // picked, through applyPickedDate.
        pickDate();
        return;
    }
    m_filterIndex = index;
    m_selectedDate = day;
    rebuild();
    loadReport();
}

void ReportScreen::pickDate() {
    QPointer<ReportScreen> self(this);
    const QDate last = now().date();
    std::optional<QDate> picked;
    // A set datePicker hook replaces the dialog and receives the current day and the allowed
    // range.
    if (datePicker) {
        picked = datePicker(this, m_selectedDate.date(), earliestPickable(), last);
    } else {
        QDialog dialog(this);
        dialog.setWindowTitle(QStringLiteral("Pick a day"));
        auto *col = new QVBoxLayout(&dialog);
        auto *calendar = new QCalendarWidget(&dialog);
        calendar->setMinimumDate(earliestPickable());
        calendar->setMaximumDate(last);
        calendar->setSelectedDate(m_selectedDate.date());
        calendar->setGridVisible(false);
        calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        calendar->setFirstDayOfWeek(Qt::Sunday);
        col->addWidget(calendar);
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
        connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        // Activating a day (double-click or Enter) accepts the dialog as OK does.
        connect(calendar, &QCalendarWidget::activated, &dialog, &QDialog::accept);
        col->addWidget(buttons);
        if (dialog.exec() == QDialog::Accepted)
            picked = calendar->selectedDate();
    }
    // The modal dialog can outlive the screen, so the QPointer is checked before a pick is
    // applied; a cancel applies nothing.
    if (!picked || !self || !self->isShown())
        return;
    applyPickedDate(*picked);
}

void ReportScreen::applyPickedDate(const QDate &date) {
    // The calendar offers nothing outside its range; a date from elsewhere is held to it too.
    const QDate day = std::clamp(date, earliestPickable(), now().date());
    // Stored at midnight and marked as the Custom chip.
    m_selectedDate = QDateTime(day, QTime(0, 0));
    m_filterIndex = 3;
    rebuild();
    loadReport();
}

std::optional<QString> ReportScreen::exportCsv(const QString &path) const {
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // export leaves any existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // Rows end with CRLF; the status column is a fixed word and needs no escaping.
    QString text = QStringLiteral("Name,Check-in,Check-out,Worked hours,Status\r\n");
    for (const AttendanceRecord &r : records()) {
        text += csvField(r.empPrintname) + QLatin1Char(',') + csvField(fmtTime(r.morningIn)) +
                QLatin1Char(',') + csvField(fmtTime(r.eveningOut)) + QLatin1Char(',') +
                csvField(duration(r.totalWorkHours)) + QLatin1Char(',') +
                (r.isPresent() ? QStringLiteral("Present") : QStringLiteral("Absent")) +
                QStringLiteral("\r\n");
    }
    // A byte-order mark lets spreadsheet programs read the names as UTF-8.
    file.write("\xEF\xBB\xBF");
    file.write(text.toUtf8());
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

void ReportScreen::download() {
    // Suggests attendance-<day>.csv in the documents folder, named after the selected day.
    const QString suggested =
        QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
            .filePath(QStringLiteral("attendance-") + TimeFormat::isoDay(m_selectedDate.date()) +
                      QStringLiteral(".csv"));
    // When savePathPicker is set, it replaces the file dialog.
    const QString path = savePathPicker
                             ? savePathPicker(this, suggested)
                             : QFileDialog::getSaveFileName(this, QStringLiteral("Save attendance report"),
                                                            suggested, QStringLiteral("CSV files (*.csv)"));
    // An empty path means the save was cancelled; nothing is written or shown.
    if (path.isEmpty())
        return;
    if (const auto error = exportCsv(path))
        Toast::show(this, QStringLiteral("Could not save the report: ") + *error);
    else
        Toast::show(this, QStringLiteral("Report saved to ") + QDir::toNativeSeparators(path));
}
