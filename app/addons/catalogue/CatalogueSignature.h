#pragma once
// Ed25519 signatures of a served catalogue (OpenSSL's EVP). The signature file
// (catalogue.json.sig) holds the 64-byte signature of the catalogue file's exact
// bytes in base64; the public key, in app.json's CataloguePublicKey, is the raw
// 32-byte key in base64; the private key stays with the catalogue's author as a
// PEM file.
//
//   auto keys = Addons::CatalogueSignature::GenerateKeyPair();   // addon-author keygen
//   std::string sig = Addons::CatalogueSignature::Sign(bytes, keys.privateKeyPem);
//   if (auto why = Addons::CatalogueSignature::Check(bytes, sig, keys.publicKey)) refuse(*why);

#include <optional>
#include <string>
#include <string_view>

namespace Addons {

class CatalogueSignature {
public:
    CatalogueSignature() = delete;

    struct KeyPair {
        std::string privateKeyPem;
        std::string publicKey;  // base64 of the raw key
    };

    static KeyPair GenerateKeyPair();
    // The base64 signature of `data`. Throws ArgumentException for a key that is not
    // an Ed25519 private key in PEM.
    static std::string Sign(std::string_view data, const std::string& privateKeyPem);
    // The public key (base64) of a private key in PEM; throws as Sign does.
    static std::string PublicKeyOf(const std::string& privateKeyPem);
    // Why the signature does not hold, or nullopt when it does. White space around
    // the signature (a line break at the end of the file) is ignored.
    static std::optional<std::string> Check(std::string_view data, std::string_view signatureBase64,
                                            std::string_view publicKeyBase64);
    // Whether a text is a usable public key.
    static bool IsPublicKey(std::string_view publicKeyBase64);
    // What a user compares before trusting a key: the SHA-256 of its 32 raw bytes in
    // groups of four hex digits ("3f2a 91c0 ..."); nullopt for a text that is no key.
    static std::optional<std::string> Fingerprint(std::string_view publicKeyBase64);
};

}  // namespace Addons
