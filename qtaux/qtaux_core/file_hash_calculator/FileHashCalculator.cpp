/*
 * Forwards calls to an implementation object and relays its progress and finished signals under
 * the same names, which keeps the worker machinery out of the public header.
 */
#include <qtaux_core/file_hash_calculator/FileHashCalculator.h>

#include <qtaux_core/file_hash_calculator/impl/FileHashCalculatorImpl.h>

using qtaux_core_file_hash_calculator_impl::FileHashCalculatorImpl;

FileHashCalculator::FileHashCalculator(QCryptographicHash::Algorithm algorithm, const QString& filePath,
                                       qint64 startPos, qint64 endPos, QObject* parent)
    : QObject(parent)
    , m_impl(new FileHashCalculatorImpl(algorithm, filePath, startPos, endPos, this))
{
    connect(m_impl, &FileHashCalculatorImpl::progress, this, &FileHashCalculator::progress);
    connect(m_impl, &FileHashCalculatorImpl::finished, this, &FileHashCalculator::finished);
}

// Nothing is deleted by hand: m_impl has this object as its QObject parent and goes with it.
FileHashCalculator::~FileHashCalculator() = default;

void FileHashCalculator::start()
{
    m_impl->start();
}

const FileHashCalculatorError& FileHashCalculator::error() const
{
    return m_impl->error();
}

const QByteArray& FileHashCalculator::result() const
{
    return m_impl->result();
}

#include "moc_FileHashCalculator.cpp"
