package quenbrollet.standin;

import com.orvik.orv.ORVProxyJava;
import java.lang.reflect.Method;

/** Test control of the stand-in SDK; not part of the SDK's contract. */
public final class StandInControl {
    private StandInControl() {}

    /** Default delays, organic user source, no pending failures, no recorded calls, no ad loaded. */
    public static void reset() {
        StandInState.reset();
        ORVProxyJava.getInstance().resetAds();
    }

    public static void setDelaysZero() {
        StandInState.initDelayMs = 0;
        StandInState.loadDelayMs = 0;
        StandInState.showDelayMs = 0;
        StandInState.userSourceDelayMs = 0;
    }

    public static void setOrganic(boolean organic) { StandInState.organic = organic; }

    /** The next call of the method fails: a show reports code (57, 58, 59); "init" reports its failure. */
    public static void failNext(String method, int code) { StandInState.failNext(method, code); }

    /** The next call of the method throws inside the SDK. */
    public static void throwNext(String method) { StandInState.throwNext(method); }

    /** Waits for every task of the SDK's thread that is due now. */
    public static void settle() {
        // Tasks that due tasks schedule at no delay are due too.
        for (int round = 0; round < 4; ++round)
            StandInState.settle();
    }

    public static String[] calls() { return StandInState.calls(); }

    public static void clearCalls() { StandInState.clearCalls(); }

    /**
     * Calls the named method of the receiver last registered for target ("banner", "interstitial", "video",
     * "reward", "proxy", "common", "userSource", "userSourceWithType") from a new Java thread, with the arguments
     * ('|'-separated text, "" for none) converted to the method's parameter types; waits for it. Answers an error
     * text, or "" on success.
     */
    public static String fire(String target, String method, String joinedArgs) {
        String[] args = joinedArgs.isEmpty() ? new String[0] : joinedArgs.split("\\|", -1);
        Object receiver = receiverOf(target);
        if (receiver == null) return "no receiver registered for " + target;
        Method found = null;
        for (Class<?> type : receiver.getClass().getInterfaces())
            for (Method candidate : type.getMethods())
                if (candidate.getName().equals(method) && candidate.getParameterCount() == args.length)
                    found = candidate;
        if (found == null) return "no method " + method + " with " + args.length + " arguments on " + target;
        Class<?>[] types = found.getParameterTypes();
        Object[] values = new Object[args.length];
        for (int i = 0; i < args.length; ++i) {
            if (types[i] == int.class) values[i] = Integer.parseInt(args[i]);
            else if (types[i] == boolean.class) values[i] = Boolean.parseBoolean(args[i]);
            else values[i] = args[i];
        }
        final Method call = found;
        final String[] error = {""};
        Thread thread = new Thread(() -> {
            try {
                call.invoke(receiver, values);
            } catch (Exception e) {
                error[0] = e.toString();
            }
        }, "orv-standin-fire");
        thread.start();
        try {
            thread.join();
        } catch (InterruptedException e) {
            return e.toString();
        }
        return error[0];
    }

    private static Object receiverOf(String target) {
        ORVProxyJava sdk = ORVProxyJava.getInstance();
        switch (target) {
            case "banner": return sdk.bannerCallback;
            case "interstitial": return sdk.interstitialCallback;
            case "video": return sdk.videoCallback;
            case "reward": return sdk.rewardCallback;
            case "proxy": return sdk.proxyCallback;
            case "common": return sdk.commonCallback;
            case "userSource": return sdk.userSourceCallback;
            case "userSourceWithType": return sdk.userSourceWithTypeCallback;
            default: return null;
        }
    }
}
