/*
 * Implements the employee list: a filtering list model, a delegate that paints each employee as a
 * card, and the screen that hosts them. setEmployees stores the full list with a lower-case search
 * string per employee, and both it and setQuery recompute m_shown, the indices of the matches,
 * inside a model reset. The screen loads the list on first show, on the refresh action and on
 * pull-to-refresh, and passes search text to the model. rebuild then picks the spinner, list or
 * empty page of a stacked layout and sets the title with the total count.
 */
#include "screens/employees_screen.h"

#include "screens/console_rules.h"
#include "services/api_service.h"
#include "widgets/console_kit.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStackedLayout>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

using namespace ConsoleRules;

void EmployeeListModel::setEmployees(QList<Employee> employees) {
    beginResetModel();
    m_all = std::move(employees);
    m_haystack.clear();
    m_haystack.reserve(m_all.size());
    // m_haystack stays parallel to m_all: entry i holds the name, id and designation of employee
    // i, joined by line breaks and lower-cased.
    for (const Employee &e : std::as_const(m_all))
        m_haystack.append(
            (e.empPrintname + QLatin1Char('\n') + e.empId + QLatin1Char('\n') + e.empDesignation).toLower());
    // refilter runs inside the reset, so the current query is applied to the new list.
    refilter();
    endResetModel();
}

void EmployeeListModel::setQuery(const QString &query) {
    // An unchanged query returns before any reset, so the view keeps its scroll position and
    // selection.
    if (query == m_query)
        return;
    beginResetModel();
    m_query = query;
    refilter();
    endResetModel();
}

void EmployeeListModel::refilter() {
    // A line edit cannot hold a line break, so a query never matches across two fields.
    const QString q = m_query.toLower();
    m_shown.clear();
    m_shown.reserve(m_all.size());
    for (int i = 0; i < int(m_all.size()); ++i) {
        if (q.isEmpty() || m_haystack[i].contains(q))
            m_shown.append(i);
    }
}

int EmployeeListModel::rowCount(const QModelIndex &parent) const {
    // A flat list: child indices have no rows, and the count is the number of matches, not the
    // total.
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant EmployeeListModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    // Only the display role returns data, the print name; the delegate reads the whole Employee
    // through employeeAt instead.
    return employeeAt(index.row()).empPrintname;
}

namespace {

// Each row is 86 pixels: a 76-pixel card plus a 10-pixel gap cut from its bottom.
constexpr int kCardHeight = 76;
constexpr int kGap = 10;

class EmpCardDelegate : public QStyledItemDelegate {
public:
    explicit EmpCardDelegate(EmployeeListModel *model, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_model(model) {}
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override {
        return {option.rect.width(), kCardHeight + kGap};
    }
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        const Employee &e = m_model->employeeAt(index.row());
        // Saved and restored because the same painter draws every row.
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // The card is inset 16 pixels on each side; a row 400 wide gives a card from x 16 to 384.
        const QRectF card = QRectF(option.rect).adjusted(16, 0, -16, -kGap);
        Paint::card(*p, card, 14, Qt::white);
        const QRectF avatar(card.left() + 14, card.center().y() - 24, 48, 48);
        p->setPen(Qt::NoPen);
        p->setBrush(Paint::withAlpha(Colors::primary, 0.10));
        p->drawEllipse(avatar);
        p->setPen(Colors::primary);
        p->setFont(Fonts::poppins(16, QFont::Bold));
        p->drawText(avatar, Qt::AlignCenter, initial(e.empPrintname, true));
        // Only empActive equal to 1 counts as active; any other value shows the red Inactive pill.
        const bool active = e.empActive == 1;
        const QColor tone = active ? Colors::green : Colors::red;
        const QRectF pill =
            Paint::pill(*p, QPointF(card.right() - 14, card.center().y()), Qt::AlignRight | Qt::AlignVCenter,
                        active ? QStringLiteral("Active") : QStringLiteral("Inactive"),
                        Fonts::poppins(11, QFont::DemiBold), tone, 0.10, 0.30, QMarginsF(10, 3, 10, 3));
        const double x = avatar.right() + 14;
        // The text runs from 14 past the avatar to 10 before the pill: with a card from 16 to 384,
        // x is 92, and a pill starting at 310 leaves 208 pixels, into which both lines are elided.
        const double w = pill.left() - 10 - x;
        p->setPen(Colors::dark);
        p->setFont(Fonts::poppins(14, QFont::DemiBold));
        p->drawText(QRectF(x, card.top() + 16, w, 22), Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(p->font()).elidedText(e.empPrintname, Qt::ElideRight, int(w)));
        p->setPen(Colors::grey);
        p->setFont(Fonts::poppins(12));
        p->drawText(QRectF(x, card.top() + 41, w, 18), Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(p->font()).elidedText(e.empId + middleDot + e.empDesignation, Qt::ElideRight,
                                                       int(w)));
        p->restore();
    }

private:
    EmployeeListModel *m_model;
};

} // namespace

EmployeesScreen::EmployeesScreen(QWidget *parent)
    : Screen(parent) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_bar = new AppBar(QString(), false, this);
    connect(m_bar->setLeading(QStringLiteral("arrow_back")), &QAbstractButton::clicked, this,
            [this] { navigator()->pop(); });
    connect(m_bar->addAction(QStringLiteral("refresh"), QStringLiteral("Refresh")), &QAbstractButton::clicked,
            this, [this] { load(); });
    layout->addWidget(m_bar);

    auto *strip = new QWidget(this);
    strip->setAutoFillBackground(true);
    QPalette white = strip->palette();
    white.setColor(QPalette::Window, Qt::white);
    strip->setPalette(white);
    auto *stripLayout = new QVBoxLayout(strip);
    stripLayout->setContentsMargins(16, 12, 16, 12);
    m_search = new QLineEdit(strip);
    m_search->setObjectName(QStringLiteral("search"));
    m_search->setPlaceholderText(QStringLiteral("Search name, ID or designation..."));
    m_search->setFont(Fonts::poppins(14));
    m_search->setMinimumHeight(46);
    m_search->setStyleSheet(QStringLiteral("QLineEdit { background: #F5F7FA; border: 1px solid #E2E8F0; "
                                           "border-radius: 12px; padding: 0 12px 0 36px;"
                                           " color: #1A1A2E; }"
                                           "QLineEdit:focus { border: 1.5px solid #1A3C8F; }"));
    QPalette sp = m_search->palette();
    sp.setColor(QPalette::PlaceholderText, Colors::grey);
    m_search->setPalette(sp);
    // The icon is a child of the line edit at (10, 12); 20 pixels wide, it ends at 30, inside the
    // stylesheet's 36-pixel left padding, and sits about centred in the 46-pixel field.
    auto *magnifier = new IconView(QStringLiteral("search"), 20, Colors::grey, m_search);
    magnifier->move(10, 12);
    // Each keystroke refilters and then rebuilds, so the body flips to the empty page when nothing
    // matches.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_model.setQuery(text);
        rebuild();
    });
    stripLayout->addWidget(m_search);
    layout->addWidget(strip);
    layout->addWidget(makeHairline(this));

    auto *bodyHolder = new QWidget(this);
    // Page order matters: 0 is the spinner, 1 the list, 2 the empty state; rebuild and
    // showsEmptyState rely on these indices.
    m_body = new QStackedLayout(bodyHolder);
    m_body->addWidget(makeSpinnerPage());
    m_list = makeCardList(&m_model, new EmpCardDelegate(&m_model, nullptr), QStringLiteral("employeeList"));
    m_body->addWidget(m_list);
    m_body->addWidget(new EmptyStatePanel(QStringLiteral("people"), QStringLiteral("No Employees Found"),
                                          QStringLiteral("Try a different search term."), 72));
    layout->addWidget(bodyHolder, 1);
    // The pull indicator is attached to the list view; rebuild turns it off once loading ends.
    m_pull = new PullToRefresh(m_list, Colors::primary);
    connect(m_pull, &PullToRefresh::refreshRequested, this, [this] {
        m_pull->setRefreshing(true);
        load();
    });
    rebuild();
}

void EmployeesScreen::onFirstShown() {
    load();
}

void EmployeesScreen::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), Colors::page);
}

QString EmployeesScreen::title() const {
    // Counts every loaded employee, not only those matching the search.
    return QStringLiteral("Employees (%1)").arg(m_model.total());
}

bool EmployeesScreen::showsEmptyState() const {
    return m_body->currentIndex() == 2;
}

void EmployeesScreen::rebuild() {
    m_bar->setTitle(title());
    // Loading shows the spinner; otherwise the list when any row matches, and the empty page when
    // none does, as after a search with no match.
    m_body->setCurrentIndex(m_loading ? 0 : (m_model.rowCount() > 0 ? 1 : 2));
    if (!m_loading)
        m_pull->setRefreshing(false);
}

QCoro::Task<void> EmployeesScreen::load() {
    // The screen may be destroyed during the await; members are touched only after the pointer and
    // isShown are checked.
    QPointer<EmployeesScreen> self(this);
    m_loading = true;
    rebuild();
    try {
        QList<Employee> employees = co_await ApiService::getEmployees();
        if (!self || !self->isShown())
            co_return;
        m_model.setEmployees(std::move(employees));
    } catch (const std::exception &) {
        // Silent: the previous list stays.
    }
    if (!self || !self->isShown())
        co_return;
    // Reached after a caught failure too, so the spinner gives way to the previous list or to the
    // empty page.
    m_loading = false;
    rebuild();
}
