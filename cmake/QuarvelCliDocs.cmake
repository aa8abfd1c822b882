# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Quarvel developers

# cmake -DTOOL=<quarvel> -DVERSION=<x.y.z> -DMAN_PAGE=<quarvel.1>
#       -DCOMPLETION=<bash completion file> -P QuarvelCliDocs.cmake
#
# Writes the tool's manual page and its bash completion from the tool's own
# help texts ("quarvel --help", "quarvel help COMMAND", "quarvel profile
# SUBCOMMAND --help"), so that neither can drift from what the tool takes.

cmake_policy(VERSION 3.25)

foreach(variable TOOL VERSION MAN_PAGE COMPLETION)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "QuarvelCliDocs.cmake: ${variable} is not set")
    endif()
endforeach()

# The help texts in the C locale; a sanitizer build's leak report must not
# get in the way.
set(ENV{LC_ALL} C.UTF-8)
set(ENV{LANGUAGE} en)
set(ENV{ASAN_OPTIONS} detect_leaks=0)

# help(<variable> <argument>...): the tool's standard output for those
# arguments, as a list of lines. Semicolons and brackets, which CMake's
# lists would take for their own, become markers that unmarked() restores.
function(help variable)
    execute_process(COMMAND ${TOOL} ${ARGN}
        OUTPUT_VARIABLE text RESULT_VARIABLE result ERROR_VARIABLE errors)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${TOOL} ${ARGN}: exit status ${result}: ${errors}")
    endif()
    string(REPLACE ";" "@SEMICOLON@" text "${text}")
    string(REPLACE "[" "@OPEN@" text "${text}")
    string(REPLACE "]" "@CLOSE@" text "${text}")
    string(REGEX REPLACE "\n$" "" text "${text}")
    string(REPLACE "\n" ";" lines "${text}")
    set(${variable} "${lines}" PARENT_SCOPE)
endfunction()

function(unmarked variable text)
    string(REPLACE "@SEMICOLON@" ";" text "${text}")
    string(REPLACE "@OPEN@" "[" text "${text}")
    string(REPLACE "@CLOSE@" "]" text "${text}")
    set(${variable} "${text}" PARENT_SCOPE)
endfunction()

# roff(<variable> <text>): `text` safe as a line of a manual page.
function(roff variable text)
    unmarked(text "${text}")
    string(REPLACE "\\" "\\e" text "${text}")
    string(REPLACE "-" "\\-" text "${text}")
    if(text MATCHES "^[.']")
        set(text "\\&${text}")
    endif()
    set(${variable} "${text}" PARENT_SCOPE)
endfunction()

# entries(<prefix> <lines>): the "  NAME    description" entries of a help
# text's sections ("Options:"), each description joined from its
# continuation lines, as two lists of the same length, <prefix>_NAMES and
# <prefix>_TEXTS; the text before the first section as <prefix>_PARAGRAPHS,
# and the other lines after it as <prefix>_NOTES.
function(entries prefix)
    set(names)
    set(texts)
    set(paragraphs "")
    set(notes "")
    set(header "")
    set(column 0)
    set(in_sections FALSE)
    foreach(line IN LISTS ARGN)
        if(line MATCHES "^Usage: ")
            continue()
        elseif(line MATCHES "^[A-Z][A-Za-z ]*:$")
            # Kept for the notes when no entry follows it ("Keys:").
            set(in_sections TRUE)
            set(column 0)
            set(header "${line}")
        elseif(in_sections AND line MATCHES "^(  ([^ ].*[^ ]|[^ ])  +)([^ ].*)$")
            string(LENGTH "${CMAKE_MATCH_1}" column)
            string(STRIP "${CMAKE_MATCH_2}" name)
            list(APPEND names "${name}")
            set(header "")
            list(APPEND texts "${CMAKE_MATCH_3}")
        elseif(in_sections AND column GREATER 0 AND line MATCHES "^ +([^ ].*)$")
            # A continuation of the last description.
            list(POP_BACK texts last)
            list(APPEND texts "${last} ${CMAKE_MATCH_1}")
        elseif(NOT in_sections)
            string(APPEND paragraphs "${line}\n")
        else()
            set(column 0)
            if(header AND line MATCHES "[^ ]")
                string(APPEND notes "${header}\n")
                set(header "")
            endif()
            string(APPEND notes "${line}\n")
        endif()
    endforeach()
    set(${prefix}_NAMES "${names}" PARENT_SCOPE)
    set(${prefix}_TEXTS "${texts}" PARENT_SCOPE)
    set(${prefix}_PARAGRAPHS "${paragraphs}" PARENT_SCOPE)
    set(${prefix}_NOTES "${notes}" PARENT_SCOPE)
endfunction()

# man_paragraphs(<variable> <text>): paragraphs of plain text as roff.
function(man_paragraphs variable text)
    string(STRIP "${text}" text)
    string(REPLACE "\n\n" "\n.PP\n" text "${text}")
    string(REPLACE "\n" ";" lines "${text}")
    set(result "")
    foreach(line IN LISTS lines)
        if(line STREQUAL ".PP")
            string(APPEND result ".PP\n")
        elseif(line MATCHES "^ +([^ ].*)$")
            # An indented line (a default path, a list) keeps its own line.
            roff(line "${CMAKE_MATCH_1}")
            string(APPEND result ".br\n\\ \\ ${line}\n.br\n")
        else()
            roff(line "${line}")
            string(APPEND result "${line}\n")
        endif()
    endforeach()
    set(${variable} "${result}" PARENT_SCOPE)
endfunction()

# man_entries(<variable> <prefix>): the entries of entries(<prefix>) as
# tagged paragraphs, and the options that take a value as the list
# <prefix>_VALUED, every option as <prefix>_OPTIONS.
function(man_entries variable prefix)
    set(result "")
    set(options)
    set(valued)
    set(index 0)
    foreach(name IN LISTS ${prefix}_NAMES)
        list(GET ${prefix}_TEXTS ${index} text)
        math(EXPR index "${index} + 1")
        roff(name_roff "${name}")
        roff(text_roff "${text}")
        string(APPEND result ".TP\n.B ${name_roff}\n${text_roff}\n")
        # "-h, --help" or "--type TYPE": the options, and whether a value follows.
        string(REGEX MATCHALL "(^|[ ,])--?[a-zA-Z][a-zA-Z0-9-]*" found "${name}")
        foreach(option IN LISTS found)
            string(REGEX REPLACE "^[ ,]" "" option "${option}")
            list(APPEND options "${option}")
        endforeach()
        if(name MATCHES "^--?[a-zA-Z][a-zA-Z0-9-]* [A-Z]")
            string(REGEX REPLACE " .*" "" option "${name}")
            list(APPEND valued "${option}")
        endif()
    endforeach()
    set(${variable} "${result}" PARENT_SCOPE)
    set(${prefix}_OPTIONS "${options}" PARENT_SCOPE)
    set(${prefix}_VALUED "${valued}" PARENT_SCOPE)
endfunction()

# The commands, from the tool's own list.
help(main --help)
entries(MAIN ${main})
set(commands "${MAIN_NAMES}")
if(NOT commands)
    message(FATAL_ERROR "${TOOL} --help lists no commands")
endif()

man_paragraphs(description "${MAIN_PARAGRAPHS}")
man_paragraphs(notes "${MAIN_NOTES}")
string(TIMESTAMP date "%Y-%m-%d" UTC) # SOURCE_DATE_EPOCH when it is set
set(man ".\\\" Generated from the help texts of quarvel ${VERSION}: do not edit.\n")
string(APPEND man ".TH QUARVEL 1 \"${date}\" \"quarvel ${VERSION}\" \"User Commands\"\n")
string(APPEND man ".SH NAME\nquarvel \\- seal, open and fill business documents; "
                  "profile, archives and scripts\n")
string(APPEND man ".SH SYNOPSIS\n.B quarvel\n.I COMMAND\n[options] [arguments]\n.br\n"
                  ".B quarvel help\n.I COMMAND\n.br\n.B quarvel\n\\-\\-help | \\-\\-version\n")
string(APPEND man ".SH DESCRIPTION\n${description}.PP\n${notes}")
string(APPEND man ".SH COMMANDS\n")

set(completion_cases "")
set(index 0)
foreach(command IN LISTS commands)
    list(GET MAIN_TEXTS ${index} summary)
    math(EXPR index "${index} + 1")
    help(lines help ${command})
    list(GET lines 0 usage)
    string(REGEX REPLACE "^Usage: " "" usage "${usage}")
    roff(usage "${usage}")
    roff(summary "${summary}")
    string(APPEND man ".SS ${command}\n${summary}.\n.PP\n.B ${usage}\n.PP\n")
    entries(COMMAND ${lines})
    man_paragraphs(paragraphs "${COMMAND_PARAGRAPHS}")
    string(APPEND man "${paragraphs}")
    man_entries(items COMMAND)
    string(APPEND man "${items}")
    if(COMMAND_NOTES MATCHES "[^\n]")
        man_paragraphs(notes "${COMMAND_NOTES}")
        string(APPEND man ".PP\n${notes}")
    endif()
    set(options "${COMMAND_OPTIONS}")
    set(valued "${COMMAND_VALUED}")
    set(words "")

    if(command STREQUAL "profile" OR command STREQUAL "catalogue")
        # Subcommands of their own, each with its options; profile's get and
        # set take a key.
        set(subcommands)
        foreach(name IN LISTS COMMAND_NAMES)
            string(REGEX REPLACE " .*" "" name "${name}")
            list(APPEND subcommands "${name}")
        endforeach()
        set(keys "")
        set(in_keys FALSE)
        foreach(line IN LISTS lines)
            if(line STREQUAL "Keys:")
                set(in_keys TRUE)
            elseif(in_keys AND line MATCHES "^  (.*)$")
                string(REGEX REPLACE "[ ,]+" " " keys_line "${CMAKE_MATCH_1}")
                string(STRIP "${keys_line}" keys_line)
                string(APPEND keys "${keys_line} ")
            else()
                set(in_keys FALSE)
            endif()
        endforeach()
        string(STRIP "${keys}" keys)
        list(JOIN subcommands " " words)
        foreach(subcommand IN LISTS subcommands)
            help(sublines ${command} ${subcommand} --help)
            entries(SUB ${sublines})
            man_entries(subitems SUB)
            list(GET sublines 0 subusage)
            string(REGEX REPLACE "^Usage: " "" subusage "${subusage}")
            roff(subusage "${subusage}")
            man_paragraphs(subparagraphs "${SUB_PARAGRAPHS}")
            string(APPEND man ".TP\n.B ${subusage}\n${subparagraphs}.RS\n${subitems}.RE\n")
            list(APPEND options ${SUB_OPTIONS})
            list(APPEND valued ${SUB_VALUED})
        endforeach()
    endif()

    list(REMOVE_DUPLICATES options)
    list(REMOVE_DUPLICATES valued)
    list(JOIN options " " options)
    list(JOIN valued "|" valued)
    string(APPEND completion_cases "        ${command})\n")
    string(APPEND completion_cases "            options=\"${options}\"\n")
    if(valued)
        string(APPEND completion_cases "            valued=\"${valued}\"\n")
    endif()
    if(words)
        string(APPEND completion_cases "            subcommands=\"${words}\"\n")
        string(APPEND completion_cases "            keys=\"${keys}\"\n")
    endif()
    string(APPEND completion_cases "            ;;\n")
endforeach()

string(APPEND man ".SH ENVIRONMENT\n.TP\n.B QUARVEL_PASSPHRASE\n"
                  "The passphrase, when \\-\\-passphrase\\-file is not given.\n"
                  ".TP\n.B LANGUAGE, LC_ALL, LC_MESSAGES, LANG\n"
                  "The display language of country and province names.\n")
string(APPEND man ".SH EXIT STATUS\n0 success, 1 failure, 2 usage error.\n")
string(APPEND man ".SH SEE ALSO\nThe README of the Quarvel library.\n")
unmarked(man "${man}")
file(WRITE ${MAN_PAGE} "${man}")

list(JOIN commands " " command_words)
file(WRITE ${COMPLETION} "# bash completion for quarvel ${VERSION}
# Generated from the tool's help texts: do not edit.

_quarvel()
{
    local cur prev words cword
    if declare -F _init_completion >/dev/null 2>&1; then
        _init_completion || return
    else
        cur=\${COMP_WORDS[COMP_CWORD]}
        prev=\${COMP_WORDS[COMP_CWORD-1]}
        words=(\"\${COMP_WORDS[@]}\")
        cword=\$COMP_CWORD
    fi
    COMPREPLY=()
    local commands=\"${command_words}\"
    if ((cword == 1)); then
        COMPREPLY=(\$(compgen -W \"\$commands help --help --version\" -- \"\$cur\"))
        return
    fi
    local options=\"\" valued=\"\" subcommands=\"\" keys=\"\"
    case \${words[1]} in
        help)
            ((cword == 2)) && COMPREPLY=(\$(compgen -W \"\$commands\" -- \"\$cur\"))
            return
            ;;
${completion_cases}        *)
            return
            ;;
    esac
    # An option's value: files, the shell's default.
    if [[ -n \$valued && \$prev == -* ]] && [[ \"|\$valued|\" == *\"|\$prev|\"* ]]; then
        return
    fi
    if [[ \$cur == -* ]]; then
        COMPREPLY=(\$(compgen -W \"\$options\" -- \"\$cur\"))
    elif [[ -n \$subcommands ]] && ((cword == 2)); then
        COMPREPLY=(\$(compgen -W \"\$subcommands\" -- \"\$cur\"))
    elif [[ -n \$keys && (\${words[2]} == get || \${words[2]} == set) ]] && ((cword == 3)); then
        COMPREPLY=(\$(compgen -W \"\$keys\" -- \"\$cur\"))
    fi
}
complete -o default -F _quarvel quarvel
")
