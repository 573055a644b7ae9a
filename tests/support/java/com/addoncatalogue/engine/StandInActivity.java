package com.addoncatalogue.engine;

/** Stand-in of an Android activity: only its identity matters to the tests. */
public final class StandInActivity {
    private final String name;

    public StandInActivity(String name) {
        this.name = name;
    }

    @Override
    public String toString() {
        return "StandInActivity(" + name + ")";
    }
}
