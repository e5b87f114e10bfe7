"""The English of tarvik-cli's own texts (context "Cli"): its help, messages and readable output.
scripts/translations.py merges this table into its own."""

ENGLISH_CLI = {
}
