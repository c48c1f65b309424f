package org.dressup.test;

// Calls back into the native test from Java, so the tests run as the game
// does on a device: inside a native method, every local reference they make
// falling into that one native frame.
public final class NativeFrame {
    public static native void run(long task);
}
