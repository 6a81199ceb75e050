package quenbrollet.orv;

/** Loads the game's native library (its JNI_OnLoad keeps the VM and registers the receivers' methods). */
public final class AndroidGlue {
    private AndroidGlue() {}

    public static void loadLibrary(String name) { System.loadLibrary(name); }
}
