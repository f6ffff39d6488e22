#pragma once

// The stored password forms of the three default accounts, made on Qt's global thread pool from
// the moment the object is built, so that the main thread, which writes the accounts, never
// hashes. The passwords themselves are not kept. Main thread.

#include <QFuture>
#include <QString>

#include <memory>

class DefaultAccountPasswords;

namespace initial_data_filler_impl
{
class StoredPasswordForms;
}

class DefaultAccountForms
{
public:
    explicit DefaultAccountForms(const DefaultAccountPasswords& passwords);
    ~DefaultAccountForms();

    // Finishes once all three are made; canceled when the program ends first.
    QFuture<void> allReady() const;
    // Empty until made.
    QString admin() const;
    QString bob() const;
    QString alice() const;

private:
    Q_DISABLE_COPY_MOVE(DefaultAccountForms)

    std::unique_ptr<initial_data_filler_impl::StoredPasswordForms> m_forms;
};
