package com.pelliforge.omvel.vantorplugin;

import com.addoncatalogue.engine.EnginePlayer;
import java.util.ArrayList;
import java.util.List;

/**
 * Stand-in of the Android side's content opener. It records what it was asked to open;
 * with SetNoApplication(true) it throws as Android does when no activity handles the file.
 */
public final class ContentOpener {
    private static final List<String> opened = new ArrayList<>();
    private static Object lastContext;
    private static boolean noApplication;

    private ContentOpener() {}

    public static void OpenContent(Object context, String filePath) {
        if (context == null) throw new IllegalArgumentException("OpenContent needs the activity");
        lastContext = context;
        if (noApplication) throw new IllegalStateException("No Activity found to handle " + filePath);
        opened.add(filePath);
    }

    public static void SetNoApplication(boolean value) { noApplication = value; }
    public static int OpenedCount() { return opened.size(); }
    public static String LastOpened() { return opened.isEmpty() ? "" : opened.get(opened.size() - 1); }
    public static boolean WasGivenCurrentActivity() { return lastContext == EnginePlayer.currentActivity; }

    public static void Reset() {
        opened.clear();
        lastContext = null;
        noApplication = false;
    }
}
