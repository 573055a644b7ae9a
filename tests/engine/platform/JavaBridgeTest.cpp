/*
 * Runs the bridge from C++ to Java against a probe class on the Java side whose members give known
 * results. The fixture asks for a VM before each of its tests, while the one plain test wants a
 * process without a VM. The template argument of a call names the C++ type its result must come
 * back as. Failures fall into two groups that the last tests keep apart: an exception thrown by
 * the called Java code, and a class, member or signature the bridge cannot match.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/JavaBridge.h"
#include "support/JvmFixture.h"

using namespace Engine;

namespace {

constexpr const char* ProbeName = "com.addoncatalogue.test.BridgeProbe";

TEST(JavaBridgeWithoutVm, EveryCallIsAnOrdinaryError) {
    // The check means something only before a VM exists, so it gives way when another test has
    // already started one in this process.
    if (JavaBridge::IsAttached()) GTEST_SKIP() << "a Java VM already runs in this process";
    EXPECT_THROW(JavaClass{ProbeName}, JavaBridgeException);
}

class JavaBridgeTest : public ::testing::Test {
protected:
    void SetUp() override { Testing::Jvm::Start(); }
};

TEST_F(JavaBridgeTest, StaticCallsPassAndReturnEveryKind) {
    const JavaClass probe(ProbeName);
    EXPECT_EQ(probe.CallStatic<int>("Add", 2, 40), 42);
    // 1 << 40 needs more than 32 bits: cut to an int on the way, it would arrive as 0 and come
    // back as 0.
    EXPECT_EQ(probe.CallStatic<long long>("Twice", 1LL << 40), 1LL << 41);
    EXPECT_FLOAT_EQ(probe.CallStatic<float>("Half", 3.0f), 1.5f);
    EXPECT_DOUBLE_EQ(probe.CallStatic<double>("Third", 1.5), 0.5);
    EXPECT_FALSE(probe.CallStatic<bool>("Not", true));
    // Text crosses as UTF-16 on the Java side, characters outside the BMP included.
    EXPECT_EQ(probe.CallStatic<std::string>("Echo", std::string("Añadir — Привет 😀")), "Añadir — Привет 😀");
    // The overload is chosen by the arguments.
    EXPECT_EQ(probe.CallStatic<std::string>("Describe", 5), "int 5");
    EXPECT_EQ(probe.CallStatic<std::string>("Describe", std::string("five")), "String five");
}

TEST_F(JavaBridgeTest, StaticFieldsAreRead) {
    const JavaClass probe(ProbeName);
    EXPECT_EQ(probe.GetStatic<int>("counter"), 7);
    EXPECT_EQ(probe.GetStatic<long long>("big"), 1LL << 40);
    EXPECT_TRUE(probe.GetStatic<bool>("flag"));
    EXPECT_DOUBLE_EQ(probe.GetStatic<double>("ratio"), 0.25);
    EXPECT_EQ(probe.GetStatic<std::string>("greeting"), "Привет, 😀");
    EXPECT_EQ(probe.GetStatic<JavaObject>("shared").Call<std::string>("Name"), "shared");
}

TEST_F(JavaBridgeTest, ObjectsAreMadeAndCalled) {
    const JavaClass probe(ProbeName);
    // The constructor, too, is picked by its arguments. "ab" three times over makes six
    // characters, which the length of the copy below relies on.
    const JavaObject ab = probe.New(std::string("ab"), 3);
    EXPECT_EQ(ab.Call<std::string>("Name"), "ababab");
    const JavaObject other = probe.CallStatic<JavaObject>("Make", std::string("x"));
    EXPECT_EQ(ab.Call<std::string>("Join", std::string("+"), other), "ababab+x");
    EXPECT_EQ(ab.Call<std::string>("Join", std::string("+"), nullptr), "ababab+null");
    // A null returned by Java is no error: it arrives as an empty JavaObject, which tests as
    // false.
    EXPECT_FALSE(probe.CallStatic<JavaObject>("Nothing"));
    const JavaObject copy = ab;  // NOLINT(performance-unnecessary-copy-initialization): the copy is under test
    EXPECT_EQ(copy.Call<int>("Length"), 6);
}

TEST_F(JavaBridgeTest, AJavaExceptionBecomesOneCppExceptionType) {
    const JavaClass probe(ProbeName);
    try {
        probe.CallStatic("Fail", std::string("no handler"));
        FAIL() << "the Java exception was lost";
    } catch (const JavaException& e) {
        EXPECT_EQ(e.javaClassName(), "java.lang.UnsupportedOperationException");
        EXPECT_EQ(e.javaMessage(), "no handler");
        EXPECT_NE(e.javaStackTrace().find("BridgeProbe.Fail"), std::string::npos) << e.javaStackTrace();
    }
    // The VM is usable afterwards: the exception was cleared.
    EXPECT_EQ(probe.CallStatic<int>("Add", 1, 1), 2);
}

TEST_F(JavaBridgeTest, WhatCannotBeFoundIsABridgeErrorNotAJavaException) {
    const JavaClass probe(ProbeName);
    // JavaException is caught first, so that the wider handler after it cannot swallow one and
    // hide the mix-up.
    auto expectBridgeError = [](auto call) {
        try {
            call();
            ADD_FAILURE() << "no error";
        } catch (const JavaException& e) {
            ADD_FAILURE() << "taken for the called code's exception: " << e.what();
        } catch (const JavaBridgeException&) {
        }
    };
    expectBridgeError([] { JavaClass("com.addoncatalogue.test.NoSuchClass"); });
    expectBridgeError([&] { probe.CallStatic("NoSuchMethod"); });
    expectBridgeError([&] { probe.CallStatic<int>("Add", 1); });                  // wrong count
    expectBridgeError([&] { probe.CallStatic<int>("Echo", std::string("a")); });  // wrong result type
    expectBridgeError([&] { probe.GetStatic<int>("nothing"); });
    expectBridgeError([&] { probe.GetStatic<int>("notStatic"); });
    expectBridgeError([&] { probe.New(1.5); });
    // An empty object fails before any lookup, so the error is the one for wrong use in C++, not a
    // bridge error.
    EXPECT_THROW(JavaObject().Call("Name"), InvalidOperationException);
}

}  // namespace
