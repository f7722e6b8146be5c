package com.zenvo.tessaly.keytool;

/**
 * The command line. Passwords come either as the value itself ("-storepass VALUE") or, kept off
 * the command line, from an environment variable ("-storepass:env NAME").
 */
final class Options {
    enum Command { GENKEY, LIST, KEYPASSWD }

    Command command;
    boolean verbose;
    String keystore;
    String alias;
    String keyalg = "RSA";
    int keysize = 2048;
    int validity = 90;
    String dname;
    String storepass;
    String keypass;
    String newpass;

    private Options() {
    }

    static Options parse(String[] args) throws Exception {
        Options options = new Options();
        for (int i = 0; i < args.length; i++) {
            String option = args[i];
            switch (option) {
                case "-genkey":
                case "-genkeypair":
                    options.setCommand(Command.GENKEY);
                    break;
                case "-list":
                    options.setCommand(Command.LIST);
                    break;
                case "-keypasswd":
                    options.setCommand(Command.KEYPASSWD);
                    break;
                case "-v":
                    options.verbose = true;
                    break;
                case "-keystore":
                    options.keystore = value(args, ++i, option);
                    break;
                case "-alias":
                    options.alias = value(args, ++i, option);
                    break;
                case "-keyalg":
                    options.keyalg = value(args, ++i, option);
                    break;
                case "-keysize":
                    options.keysize = number(value(args, ++i, option), option);
                    break;
                case "-validity":
                    options.validity = number(value(args, ++i, option), option);
                    break;
                case "-dname":
                    options.dname = value(args, ++i, option);
                    break;
                case "-storepass":
                case "-storepass:env":
                    options.storepass = password(args, ++i, option);
                    break;
                case "-keypass":
                case "-keypass:env":
                    options.keypass = password(args, ++i, option);
                    break;
                case "-new":
                case "-new:env":
                    options.newpass = password(args, ++i, option);
                    break;
                default:
                    throw new Exception("Unknown option " + option + "; the commands are -genkey, -list and -keypasswd");
            }
        }
        if (options.command == null) {
            throw new Exception("No command given: use -genkey, -list or -keypasswd");
        }
        return options;
    }

    static String require(String value, String option) throws Exception {
        if (value == null) {
            throw new Exception("The option " + option + " is missing");
        }
        return value;
    }

    private void setCommand(Command given) throws Exception {
        if (command != null && command != given) {
            throw new Exception("Give only one command: -genkey, -list or -keypasswd");
        }
        command = given;
    }

    private static String value(String[] args, int index, String option) throws Exception {
        if (index >= args.length) {
            throw new Exception("The option " + option + " needs a value");
        }
        return args[index];
    }

    private static int number(String text, String option) throws Exception {
        try {
            return Integer.parseInt(text);
        } catch (NumberFormatException e) {
            throw new Exception("The option " + option + " needs a whole number, not \"" + text + "\"", e);
        }
    }

    private static String password(String[] args, int index, String option) throws Exception {
        String given = value(args, index, option);
        if (!option.endsWith(":env")) {
            return given;
        }
        String password = System.getenv(given);
        if (password == null) {
            throw new Exception("The environment variable " + given + " named by " + option + " is not set");
        }
        return password;
    }
}
