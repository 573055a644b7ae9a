package com.addoncatalogue.engine;

/** Stand-in of the engine's Android player class: it holds the activity on screen. */
public final class EnginePlayer {
    public static StandInActivity currentActivity = new StandInActivity("main");

    private EnginePlayer() {}
}
