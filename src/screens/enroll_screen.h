/*
 * Declares the enrollment screen, which holds an employee list, a loading flag and a step value;
 * the step enum has only SelectEmployee, so step() always returns it.
 */
#pragma once

#include "models/employee.h"
#include "widgets/navigator.h"

#include <QCoro/QCoroTask>

// The console's face enrollment entry: on this platform only a notice.
class EnrollScreen : public Screen {
    Q_OBJECT
public:
    enum class EnrollState { SelectEmployee };
    explicit EnrollScreen(QWidget *parent = nullptr);
    QCoro::Task<void> loadEmployees();
    bool isLoading() const { return m_isLoading; }
    const QList<Employee> &employees() const { return m_employees; }
    EnrollState step() const { return m_step; }

protected:
    void onFirstShown() override;

private:
    EnrollState m_step = EnrollState::SelectEmployee;
    QList<Employee> m_employees;
    bool m_isLoading = true;
};
