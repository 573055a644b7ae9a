#pragma once
// The Java VM of a test process, with the Java stand-ins (the content opener, the
// message box, the engine's player class and a probe class for the bridge's own tests)
// on its class path. A process can start only one VM, so it starts on first use, stays
// until the process ends (never destroyed), and is given to Engine::JavaBridge. It runs
// with -Xcheck:jni, so a wrong JNI call shows in the test's output. In sanitizer
// builds, LeakSanitizer's check at exit is skipped in a process that started a VM.
//
//   TEST(Bridge, Calls) {
//       Testing::Jvm::Start();
//       Engine::JavaClass probe("com.addoncatalogue.test.BridgeProbe");
//   }

namespace Testing {

class Jvm {
public:
    // Starts the VM once; later calls return at once. Throws when no VM can be made.
    static void Start();
    // Whether this process started its VM (LeakSanitizer skips such processes).
    static bool WasStarted();
};

}  // namespace Testing
