/*
 * Makes and checks Ed25519 signatures through OpenSSL's EVP calls, with keys and signatures passed
 * as text. Private keys enter as PEM through ReadPrivateKey, which GenerateKeyPair also reaches by
 * way of PublicKeyOf. Public keys and signatures leave through Base64 and enter through
 * FromBase64, which insists on an exact byte count. The private-key side reports failure by
 * throwing, the checking side by its return value. No state is kept between calls.
 */
#include "app/addons/catalogue/CatalogueSignature.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cctype>
#include <memory>
#include <vector>

#include "engine/core/Exceptions.h"
#include "engine/platform/Sha256.h"

namespace Addons {
namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using DigestContext = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

constexpr std::size_t kKeySize = 32;
constexpr std::size_t kSignatureSize = 64;

// Returns a view into the caller's text, not a copy. The casts matter because std::isspace is
// undefined for a negative char.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

std::string Base64(const unsigned char* data, std::size_t size) {
    // Four characters for each started group of three bytes: a 32-byte key gives 44, a 64-byte
    // signature 88. EVP_EncodeBlock also writes a closing NUL, which falls on the string's own
    // terminator.
    std::string out(4 * ((size + 2) / 3), '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, static_cast<int>(size));
    out.resize(static_cast<std::size_t>(written));
    return out;
}

// The decoded bytes, or nullopt for text that is not base64 of exactly `size` bytes.
std::optional<std::vector<unsigned char>> FromBase64(std::string_view text, std::size_t size) {
    text = Trimmed(text);
    // The upper bound, 44 characters for a key and 88 for a signature, turns away long text before
    // anything is allocated and keeps the int cast below in range.
    if (text.empty() || text.size() % 4 != 0 || text.size() > 4 * ((size + 2) / 3)) return std::nullopt;
    for (char c : text) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '/' && c != '=') return std::nullopt;
    }
    std::vector<unsigned char> out(text.size() / 4 * 3);
    const int decoded =
        EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (decoded < 0) return std::nullopt;
    // For a key, 44 characters decode to 33 bytes and one '=' brings that to 32; for a signature,
    // 88 give 66 and two bring it to 64.
    std::size_t length = static_cast<std::size_t>(decoded);
    // EVP_DecodeBlock counts the padding as zero bytes.
    for (std::size_t i = text.size(); i > 0 && text[i - 1] == '='; --i) --length;
    if (length != size) return std::nullopt;
    out.resize(length);
    return out;
}

Key ReadPrivateKey(const std::string& pem) {
    // The BIO reads the string's memory in place, so pem has to outlive it.
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), &BIO_free);
    // No pass phrase callback that would ask on the terminal: a protected key is refused.
    pem_password_cb* noPassPhrase = [](char*, int, int, void*) { return 0; };
    Key key(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, noPassPhrase, nullptr) : nullptr, &EVP_PKEY_free);
    // PEM can hold other kinds of key, such as RSA, so one that parses is still refused unless its
    // type is Ed25519.
    if (!key || EVP_PKEY_id(key.get()) != EVP_PKEY_ED25519)
        throw Engine::ArgumentException("the key is not an Ed25519 private key in PEM");
    return key;
}

}  // namespace

CatalogueSignature::KeyPair CatalogueSignature::GenerateKeyPair() {
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr),
                                                                        &EVP_PKEY_CTX_free);
    // Must start as null: EVP_PKEY_keygen then allocates the key, which Key takes over below.
    EVP_PKEY* raw = nullptr;
    if (!context || EVP_PKEY_keygen_init(context.get()) <= 0 || EVP_PKEY_keygen(context.get(), &raw) <= 0)
        throw Engine::InvalidOperationException("OpenSSL could not make an Ed25519 key");
    Key key(raw, &EVP_PKEY_free);
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
    // The null cipher writes the key unencrypted; ReadPrivateKey would refuse a protected one.
    if (!bio || PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) <= 0)
        throw Engine::InvalidOperationException("OpenSSL could not write the private key");
    char* data = nullptr;
    // data points into the BIO's own buffer, so it is copied into the pair while bio is alive.
    const long size = BIO_get_mem_data(bio.get(), &data);
    KeyPair pair;
    pair.privateKeyPem.assign(data, static_cast<std::size_t>(size));
    // Derived from the PEM text rather than from key, so the new PEM is also shown to read back.
    pair.publicKey = PublicKeyOf(pair.privateKeyPem);
    return pair;
}

std::string CatalogueSignature::PublicKeyOf(const std::string& privateKeyPem) {
    const Key key = ReadPrivateKey(privateKeyPem);
    unsigned char raw[kKeySize];
    // Goes in as the buffer's capacity and comes back as the number of bytes written.
    std::size_t size = sizeof raw;
    if (EVP_PKEY_get_raw_public_key(key.get(), raw, &size) <= 0 || size != kKeySize)
        throw Engine::InvalidOperationException("OpenSSL could not give the public key");
    return Base64(raw, size);
}

std::string CatalogueSignature::Sign(std::string_view data, const std::string& privateKeyPem) {
    const Key key = ReadPrivateKey(privateKeyPem);
    DigestContext context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    unsigned char signature[kSignatureSize];
    std::size_t size = sizeof signature;
    // No digest is named because Ed25519 does its own hashing; OpenSSL therefore takes the whole
    // message in one call, without Update steps.
    if (!context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) <= 0 ||
        EVP_DigestSign(context.get(), signature, &size, reinterpret_cast<const unsigned char*>(data.data()),
                       data.size()) <= 0)
        throw Engine::InvalidOperationException("OpenSSL could not sign the catalogue");
    return Base64(signature, size);
}

bool CatalogueSignature::IsPublicKey(std::string_view publicKeyBase64) {
    return FromBase64(publicKeyBase64, kKeySize).has_value();
}

std::optional<std::string> CatalogueSignature::Fingerprint(std::string_view publicKeyBase64) {
    const auto publicKey = FromBase64(publicKeyBase64, kKeySize);
    if (!publicKey) return std::nullopt;
    Engine::Sha256 digest;
    // Hashes the decoded bytes, so white space around the key does not change the fingerprint.
    digest.Update(publicKey->data(), publicKey->size());
    const std::string hex = digest.FinishHex();
    std::string grouped;
    // The 64 hex digits become 16 groups with 15 spaces, 79 characters in all.
    for (std::size_t i = 0; i < hex.size(); i += 4) grouped += (i ? " " : "") + hex.substr(i, 4);
    return grouped;
}

std::optional<std::string> CatalogueSignature::Check(std::string_view data, std::string_view signatureBase64,
                                                     std::string_view publicKeyBase64) {
    const auto publicKey = FromBase64(publicKeyBase64, kKeySize);
    if (!publicKey) return "the public key is not 32 bytes in base64";
    const auto signature = FromBase64(signatureBase64, kSignatureSize);
    if (!signature) return "the signature is not 64 bytes in base64";
    Key key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, publicKey->data(), publicKey->size()),
            &EVP_PKEY_free);
    if (!key) return "the public key is not an Ed25519 key";
    DigestContext context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) <= 0)
        return "OpenSSL could not check the signature";
    const int verified = EVP_DigestVerify(context.get(), signature->data(), signature->size(),
                                          reinterpret_cast<const unsigned char*>(data.data()), data.size());
    // A mismatch gives 0 and other errors may give a negative number, so only exactly 1 counts; a
    // plain truth test would accept -1.
    if (verified != 1) return "the signature does not match the catalogue and the public key";
    return std::nullopt;
}

}  // namespace Addons
