package com.addoncatalogue.test;

/** Methods and fields of every kind the engine's Java bridge passes, for its tests. */
public final class BridgeProbe {
    public static int counter = 7;
    public static long big = 1L << 40;
    public static boolean flag = true;
    public static double ratio = 0.25;
    public static String greeting = "Привет, 😀";
    public static BridgeProbe shared = new BridgeProbe("shared");
    public int notStatic = 1;

    private final String name;

    public BridgeProbe(String name) {
        this.name = name;
    }

    public BridgeProbe(String name, int times) {
        this.name = name.repeat(times);
    }

    public String Name() { return name; }
    public int Length() { return name.length(); }
    public String Join(String other, BridgeProbe probe) { return name + other + (probe == null ? "null" : probe.name); }

    public static String Echo(String text) { return text; }
    public static int Add(int a, int b) { return a + b; }
    public static long Twice(long value) { return value * 2; }
    public static float Half(float value) { return value / 2; }
    public static double Third(double value) { return value / 3; }
    public static boolean Not(boolean value) { return !value; }
    public static String Describe(int value) { return "int " + value; }
    public static String Describe(String value) { return "String " + value; }
    public static void Fail(String message) { throw new UnsupportedOperationException(message); }
    public static BridgeProbe Make(String name) { return new BridgeProbe(name); }
    public static BridgeProbe Nothing() { return null; }
}
