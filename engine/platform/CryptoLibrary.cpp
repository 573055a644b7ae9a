// OpenSSL's libcrypto, loaded when the first digest or signature is made rather than
// with the program: its thousands of symbols are a third of what a start binds, for a
// start that checks nothing. The functions the program calls are defined here, each
// going to the library's own on the first call (from any thread); they are not
// exported, so the library, once loaded, still reaches its own, and so does libssl
// where a program links it too. When the library cannot be loaded, each call fails as
// the library's own does when it cannot allocate (a null object, a zero or negative
// result), which the callers already handle.
#include <dlfcn.h>

#include <array>
#include <mutex>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#define AC_CRYPTO_HIDDEN __attribute__((visibility("hidden")))

namespace {

void* Library() {
    static void* handle = nullptr;
    static std::once_flag once;
    std::call_once(once, [] {
        for (const char* name : std::array{"libcrypto.so.3", "libcrypto.so"}) {
            if ((handle = dlopen(name, RTLD_NOW | RTLD_LOCAL))) return;
        }
    });
    return handle;
}

// The library's own function of this name, or nullptr when it is not loaded.
template <class Function>
Function Resolve(const char* name) {
    void* handle = Library();
    return handle ? reinterpret_cast<Function>(dlsym(handle, name)) : nullptr;
}

}  // namespace

// Each resolves once; `fallback` is what the call gives without the library. The
// result and the parameters are types and lists, which parentheses would break.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define AC_CRYPTO_FORWARD(result, name, fallback, parameters, arguments)   \
    extern "C" AC_CRYPTO_HIDDEN result name parameters {                   \
        static const auto function = Resolve<result(*) parameters>(#name); \
        if (!function) return fallback;                                    \
        return function arguments;                                         \
    }
#define AC_CRYPTO_FORWARD_VOID(name, parameters, arguments)              \
    extern "C" AC_CRYPTO_HIDDEN void name parameters {                   \
        static const auto function = Resolve<void(*) parameters>(#name); \
        if (function) function arguments;                                \
    }

AC_CRYPTO_FORWARD(EVP_MD_CTX*, EVP_MD_CTX_new, nullptr, (void), ())
AC_CRYPTO_FORWARD_VOID(EVP_MD_CTX_free, (EVP_MD_CTX * ctx), (ctx))
AC_CRYPTO_FORWARD(const EVP_MD*, EVP_sha256, nullptr, (void), ())
AC_CRYPTO_FORWARD(int, EVP_DigestInit_ex, 0, (EVP_MD_CTX * ctx, const EVP_MD* type, ENGINE* impl), (ctx, type, impl))
AC_CRYPTO_FORWARD(int, EVP_DigestUpdate, 0, (EVP_MD_CTX * ctx, const void* d, size_t cnt), (ctx, d, cnt))
AC_CRYPTO_FORWARD(int, EVP_DigestFinal_ex, 0, (EVP_MD_CTX * ctx, unsigned char* md, unsigned int* s), (ctx, md, s))
AC_CRYPTO_FORWARD(int, EVP_EncodeBlock, -1, (unsigned char* t, const unsigned char* f, int n), (t, f, n))
AC_CRYPTO_FORWARD(int, EVP_DecodeBlock, -1, (unsigned char* t, const unsigned char* f, int n), (t, f, n))
AC_CRYPTO_FORWARD(const BIO_METHOD*, BIO_s_mem, nullptr, (void), ())
AC_CRYPTO_FORWARD(BIO*, BIO_new, nullptr, (const BIO_METHOD* type), (type))
AC_CRYPTO_FORWARD(BIO*, BIO_new_mem_buf, nullptr, (const void* buf, int len), (buf, len))
AC_CRYPTO_FORWARD(int, BIO_free, 0, (BIO * a), (a))
AC_CRYPTO_FORWARD(long, BIO_ctrl, 0, (BIO * bp, int cmd, long larg, void* parg), (bp, cmd, larg, parg))
AC_CRYPTO_FORWARD(EVP_PKEY*, PEM_read_bio_PrivateKey, nullptr, (BIO * out, EVP_PKEY** x, pem_password_cb* cb, void* u),
                  (out, x, cb, u))
AC_CRYPTO_FORWARD(int, PEM_write_bio_PrivateKey, 0,
                  (BIO * out, const EVP_PKEY* x, const EVP_CIPHER* enc, const unsigned char* kstr, int klen,
                   pem_password_cb* cb, void* u),
                  (out, x, enc, kstr, klen, cb, u))
AC_CRYPTO_FORWARD(int, EVP_PKEY_get_id, 0, (const EVP_PKEY* pkey), (pkey))
AC_CRYPTO_FORWARD_VOID(EVP_PKEY_free, (EVP_PKEY * pkey), (pkey))
AC_CRYPTO_FORWARD(EVP_PKEY_CTX*, EVP_PKEY_CTX_new_id, nullptr, (int id, ENGINE* e), (id, e))
AC_CRYPTO_FORWARD_VOID(EVP_PKEY_CTX_free, (EVP_PKEY_CTX * ctx), (ctx))
AC_CRYPTO_FORWARD(int, EVP_PKEY_keygen_init, 0, (EVP_PKEY_CTX * ctx), (ctx))
AC_CRYPTO_FORWARD(int, EVP_PKEY_keygen, 0, (EVP_PKEY_CTX * ctx, EVP_PKEY** ppkey), (ctx, ppkey))
AC_CRYPTO_FORWARD(int, EVP_PKEY_get_raw_public_key, 0, (const EVP_PKEY* pkey, unsigned char* pub, size_t* len),
                  (pkey, pub, len))
AC_CRYPTO_FORWARD(EVP_PKEY*, EVP_PKEY_new_raw_public_key, nullptr,
                  (int type, ENGINE* e, const unsigned char* pub, size_t len), (type, e, pub, len))
AC_CRYPTO_FORWARD(int, EVP_DigestSignInit, 0,
                  (EVP_MD_CTX * ctx, EVP_PKEY_CTX** pctx, const EVP_MD* type, ENGINE* e, EVP_PKEY* pkey),
                  (ctx, pctx, type, e, pkey))
AC_CRYPTO_FORWARD(int, EVP_DigestSign, 0,
                  (EVP_MD_CTX * ctx, unsigned char* sigret, size_t* siglen, const unsigned char* tbs, size_t tbslen),
                  (ctx, sigret, siglen, tbs, tbslen))
AC_CRYPTO_FORWARD(int, EVP_DigestVerifyInit, 0,
                  (EVP_MD_CTX * ctx, EVP_PKEY_CTX** pctx, const EVP_MD* type, ENGINE* e, EVP_PKEY* pkey),
                  (ctx, pctx, type, e, pkey))
AC_CRYPTO_FORWARD(int, EVP_DigestVerify, -1,
                  (EVP_MD_CTX * ctx, const unsigned char* sigret, size_t siglen, const unsigned char* tbs,
                   size_t tbslen),
                  (ctx, sigret, siglen, tbs, tbslen))

// NOLINTEND(bugprone-macro-parentheses)
