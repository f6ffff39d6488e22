/*
 * Passes the three passwords to one StoredPasswordForms as a list and reads each result back by
 * position: 0 admin, 1 bob, 2 alice. The constructor's order and the getters' indexes must change
 * together.
 */
#include "DefaultAccountForms.h"

#include <initial_data_filler/DefaultAccountPasswords.h>
#include <initial_data_filler/impl/StoredPasswordForms.h>

DefaultAccountForms::DefaultAccountForms(const DefaultAccountPasswords& passwords)
    : m_forms(std::make_unique<initial_data_filler_impl::StoredPasswordForms>(
          QStringList{passwords.admin, passwords.bob, passwords.alice}))
{
}

// Defined here, where StoredPasswordForms is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
DefaultAccountForms::~DefaultAccountForms() = default;

QFuture<void> DefaultAccountForms::allReady() const
{
    return m_forms->allReady();
}

QString DefaultAccountForms::admin() const
{
    return m_forms->at(0);
}

QString DefaultAccountForms::bob() const
{
    return m_forms->at(1);
}

QString DefaultAccountForms::alice() const
{
    return m_forms->at(2);
}
