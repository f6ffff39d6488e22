/*
 * Ties each crypto-library type used here to its matching free function through `std::unique_ptr`,
 * so ownership shows in the type.
 */
#pragma once

// Owning pointers for the crypto library's objects, so every early return frees what it made.

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

namespace qtaux_network_impl
{
// The free function is a template argument, so the deleter stores nothing and a wrong pairing of
// type and function does not compile.
template <typename T, void (*Free)(T*)>
struct OpenSslDeleter
{
    void operator()(T* object) const { Free(object); }
};

// Frees the whole chain, where BIO_free would release one BIO and return an int, which does not
// fit `Free`.
inline void freeBio(BIO* bio) { BIO_free_all(bio); }

using BioPtr = std::unique_ptr<BIO, OpenSslDeleter<BIO, freeBio>>;
using X509Ptr = std::unique_ptr<X509, OpenSslDeleter<X509, X509_free>>;
using EvpPkeyPtr = std::unique_ptr<EVP_PKEY, OpenSslDeleter<EVP_PKEY, EVP_PKEY_free>>;
using BignumPtr = std::unique_ptr<BIGNUM, OpenSslDeleter<BIGNUM, BN_free>>;
using Asn1IntegerPtr = std::unique_ptr<ASN1_INTEGER, OpenSslDeleter<ASN1_INTEGER, ASN1_INTEGER_free>>;
using GeneralNamesPtr = std::unique_ptr<GENERAL_NAMES, OpenSslDeleter<GENERAL_NAMES, GENERAL_NAMES_free>>;
using BasicConstraintsPtr = std::unique_ptr<BASIC_CONSTRAINTS, OpenSslDeleter<BASIC_CONSTRAINTS, BASIC_CONSTRAINTS_free>>;
}
