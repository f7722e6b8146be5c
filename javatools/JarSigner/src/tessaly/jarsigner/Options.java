package tessaly.jarsigner;

import java.util.ArrayList;
import java.util.List;

/**
 * The command line: {@code [-verbose] [-jar] -keystore STORE -storepass[:env] P [-keypass[:env] P] APK ALIAS},
 * or {@code [-verbose] -prepare -keystore STORE -storepass[:env] P [-keypass[:env] P] ALIAS}.
 * With -prepare the signer reads the key and readies its digests while the archive is still
 * being made; a process that serves the whole build then signs with that key when asked.
 * A password is given either as a value or, with the ":env" form, as the name of an environment
 * variable that holds it, so that it never has to appear in the process list.
 */
final class Options {
    boolean verbose;
    boolean jarOnly; // a JAR signature alone, for archives that are not APKs
    boolean prepare; // reads the key and readies the digests, signs nothing; names the alias alone
    String keyStore;
    char[] storePassword;
    char[] keyPassword;
    String apk;
    String alias;

    static final String USAGE =
            "Usage: -verbose -keystore STORE -storepass:env VAR -keypass:env VAR APK ALIAS"
            + " (or -storepass VALUE, -keypass VALUE).";

    static Options parse(String[] args) throws SignFailure {
        Options options = new Options();
        List<String> positional = new ArrayList<>();
        for (int i = 0; i < args.length; i++) {
            String arg = args[i];
            switch (arg) {
                case "-verbose":
                    options.verbose = true;
                    break;
                case "-jar":
                    options.jarOnly = true;
                    break;
                case "-prepare":
                    options.prepare = true;
                    break;
                case "-keystore":
                    options.keyStore = valueOf(args, ++i, arg);
                    break;
                case "-storepass":
                    options.storePassword = valueOf(args, ++i, arg).toCharArray();
                    break;
                case "-storepass:env":
                    options.storePassword = fromEnvironment(valueOf(args, ++i, arg), "key store");
                    break;
                case "-keypass":
                    options.keyPassword = valueOf(args, ++i, arg).toCharArray();
                    break;
                case "-keypass:env":
                    options.keyPassword = fromEnvironment(valueOf(args, ++i, arg), "key");
                    break;
                default:
                    if (arg.startsWith("-") && positional.isEmpty()) {
                        throw new SignFailure("Unknown option \"" + arg + "\". " + USAGE);
                    }
                    positional.add(arg);
            }
        }
        if (options.prepare) {
            positional.add(0, "");
        }
        if (positional.size() != 2) {
            throw new SignFailure("Expected the archive and the key alias, got "
                    + positional.size() + " names. " + USAGE);
        }
        if (options.keyStore == null || options.storePassword == null) {
            throw new SignFailure("The key store and its password are required. " + USAGE);
        }
        if (options.keyPassword == null) {
            options.keyPassword = options.storePassword;
        }
        options.apk = positional.get(0);
        options.alias = positional.get(1);
        return options;
    }

    private static String valueOf(String[] args, int index, String option) throws SignFailure {
        if (index >= args.length) {
            throw new SignFailure("The option " + option + " needs a value. " + USAGE);
        }
        return args[index];
    }

    private static char[] fromEnvironment(String variable, String what) throws SignFailure {
        String value = System.getenv(variable);
        if (value == null) {
            throw new SignFailure("The " + what + " password should be in the environment variable "
                    + variable + ", which is not set. Set it for this process, or give the password"
                    + " with the option's plain form.");
        }
        return value.toCharArray();
    }
}
