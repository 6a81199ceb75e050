package quenbrollet.standin;

import java.io.FileWriter;
import java.io.IOException;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;
import java.util.concurrent.Executors;
import java.util.concurrent.ScheduledExecutorService;
import java.util.concurrent.TimeUnit;

/** What the stand-in SDK was told, what it will do next and the thread it does it on. */
public final class StandInState {
    private StandInState() {}

    public static final int DEFAULT_INIT_DELAY_MS = 100;
    public static final int DEFAULT_LOAD_DELAY_MS = 300;
    public static final int DEFAULT_SHOW_DELAY_MS = 100;
    public static final int DEFAULT_USER_SOURCE_DELAY_MS = 200;

    public static volatile int initDelayMs = Integer.getInteger("orv.standin.delayMs", DEFAULT_INIT_DELAY_MS);
    public static volatile int loadDelayMs = Integer.getInteger("orv.standin.delayMs", DEFAULT_LOAD_DELAY_MS);
    public static volatile int showDelayMs = Integer.getInteger("orv.standin.delayMs", DEFAULT_SHOW_DELAY_MS);
    public static volatile int userSourceDelayMs =
            Integer.getInteger("orv.standin.delayMs", DEFAULT_USER_SOURCE_DELAY_MS);
    public static volatile boolean organic = !"acquired".equals(System.getProperty("orv.standin.userSource"));

    // Method name -> show-failure code (57, 58, 59) or -1 for init failure, consumed by the next call.
    private static final Map<String, Integer> failNext = new HashMap<>();
    // Method names whose next call throws.
    private static final List<String> throwNext = new ArrayList<>();
    private static final List<String> calls = new ArrayList<>();

    private static ScheduledExecutorService worker = newWorker();

    private static ScheduledExecutorService newWorker() {
        return Executors.newSingleThreadScheduledExecutor(runnable -> {
            Thread thread = new Thread(runnable, "orv-standin");
            thread.setDaemon(true);
            return thread;
        });
    }

    /** Runs the task on the SDK's own thread after the delay. */
    public static void later(int delayMs, Runnable task) {
        worker.schedule(task, Math.max(0, delayMs), TimeUnit.MILLISECONDS);
    }

    /** Waits until every task due by now has run. */
    public static void settle() {
        try {
            worker.schedule(() -> {}, 0, TimeUnit.MILLISECONDS).get(10, TimeUnit.SECONDS);
        } catch (Exception e) {
            throw new IllegalStateException("stand-in worker did not settle", e);
        }
    }

    public static synchronized void reset() {
        worker.shutdownNow();
        worker = newWorker();
        initDelayMs = DEFAULT_INIT_DELAY_MS;
        loadDelayMs = DEFAULT_LOAD_DELAY_MS;
        showDelayMs = DEFAULT_SHOW_DELAY_MS;
        userSourceDelayMs = DEFAULT_USER_SOURCE_DELAY_MS;
        organic = true;
        failNext.clear();
        throwNext.clear();
        calls.clear();
    }

    public static synchronized void failNext(String method, int code) { failNext.put(method, code); }

    /** The failure code set for this method's next call (consumed), or null. */
    public static synchronized Integer takeFailure(String method) { return failNext.remove(method); }

    public static synchronized void throwNext(String method) { throwNext.add(method); }

    /**
     * Records a call: method, then type and value pairs. Throws when a test asked this method to throw.
     */
    public static void record(String method, Object... typesAndValues) {
        StringBuilder line = new StringBuilder(method);
        for (int i = 0; i + 1 < typesAndValues.length; i += 2) {
            Object value = typesAndValues[i + 1];
            String type = (String) typesAndValues[i];
            if (value instanceof Map) value = new TreeMap<>((Map<?, ?>) value);
            if (value != null && !"String".equals(type) && type.indexOf('.') < 0 && !isPrimitive(type))
                type = typesAndValues[i + 1].getClass().getName();
            line.append('\t').append(type).append('=').append(value);
        }
        boolean mustThrow;
        synchronized (StandInState.class) {
            calls.add(line.toString());
            mustThrow = throwNext.remove(method);
        }
        String file = System.getProperty("orv.standin.record");
        if (file != null) {
            synchronized (StandInState.class) {
                try (FileWriter out = new FileWriter(file, true)) {
                    out.write(line.append('\n').toString());
                } catch (IOException e) {
                    System.err.println("stand-in: cannot write " + file + ": " + e);
                }
            }
        }
        if (mustThrow) throw new IllegalStateException("stand-in failure in " + method);
    }

    private static boolean isPrimitive(String type) {
        return type.equals("int") || type.equals("long") || type.equals("float") || type.equals("boolean");
    }

    public static synchronized String[] calls() { return calls.toArray(new String[0]); }

    public static synchronized void clearCalls() { calls.clear(); }
}
