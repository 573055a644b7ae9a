package com.tessalind.vantor;

import com.addoncatalogue.engine.EnginePlayer;
import java.util.ArrayList;
import java.util.List;

/** Stand-in of the Android side's native alert: it records what it shows. */
public final class MessageBox {
    private static int created;
    private static final List<String> shown = new ArrayList<>();
    private static final List<Integer> shownBy = new ArrayList<>();
    private static boolean madeWithCurrentActivity = true;

    private final int id;

    public MessageBox(Object activity) {
        if (activity == null) throw new IllegalArgumentException("MessageBox needs the activity");
        madeWithCurrentActivity &= activity == EnginePlayer.currentActivity;
        id = ++created;
    }

    public void Show(String message) {
        shown.add(message);
        shownBy.add(id);
    }

    public static int CreatedCount() { return created; }
    public static int ShownCount() { return shown.size(); }
    public static String Shown(int index) { return shown.get(index); }
    public static int ShownBy(int index) { return shownBy.get(index); }
    public static boolean MadeWithCurrentActivity() { return madeWithCurrentActivity; }
}
