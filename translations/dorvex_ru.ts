<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU" sourcelanguage="en_GB">
    <context>
        <name>BotMain</name>
        <message>
            <source>no maps/ folder in %1: run it in the game's folder (game/), which holds the server's maps</source>
            <translation>нет папки maps/ в %1: запускайте в папке игры (game/), где лежат карты сервера</translation>
        </message>
        <message>
            <source>cannot set up signal handling</source>
            <translation>не удалось настроить обработку сигналов</translation>
        </message>
    </context>
    <context>
        <name>BotOptions</name>
        <message>
            <source>Plays Dorvex as N bots, each a client of its own, on the server at ADDRESS
(dotted IPv4 or localhost). Run it in the folder that holds maps/ (game/).
--team auto puts each bot on the side with fewer players.
Ctrl-C or SIGTERM: every bot leaves the game.
Exit status: %1 after Ctrl-C or SIGTERM; %2 no server, or it went away;
%3 bad arguments or no maps/; %4 the server had no free slot (or gave none).
</source>
            <translation>Играет в Dorvex N ботами, каждый своим клиентом, на сервере ADDRESS
(IPv4 через точки или localhost). Запускайте в папке, где лежит maps/ (game/).
--team auto ставит каждого бота в команду, где игроков меньше.
Ctrl-C или SIGTERM: все боты выходят из игры.
Код выхода: %1 после Ctrl-C или SIGTERM; %2 сервера нет или он пропал;
%3 неверные аргументы или нет maps/; %4 у сервера нет свободного слота (или он его не дал).
</translation>
        </message>
        <message>
            <source>bots to start, 1..%1 (default 1)</source>
            <translation>сколько ботов запустить, 1..%1 (по умолчанию 1)</translation>
        </message>
        <message>
            <source>0 Terrorists, 1 CounterTerrorists, auto the smaller side (default)</source>
            <translation>0 Terrorists, 1 CounterTerrorists, auto меньшая команда (по умолчанию)</translation>
        </message>
        <message>
            <source>0 (Terrorists), 1 (CounterTerrorists) or auto</source>
            <translation>0 (Terrorists), 1 (CounterTerrorists) или auto</translation>
        </message>
        <message>
            <source>the server's address (default 127.0.0.1)</source>
            <translation>адрес сервера (по умолчанию 127.0.0.1)</translation>
        </message>
        <message>
            <source>a dotted IPv4 address such as 192.168.0.5</source>
            <translation>адрес IPv4 через точки, например 192.168.0.5</translation>
        </message>
        <message>
            <source>the server's TCP port (default %1)</source>
            <translation>TCP-порт сервера (по умолчанию %1)</translation>
        </message>
        <message>
            <source>%1 easy .. %2 hard (default %3)</source>
            <translation>%1 легко .. %2 трудно (по умолчанию %3)</translation>
        </message>
    </context>
    <context>
        <name>ClientOptions</name>
        <message>
            <source>an 800x600 window instead of the full screen</source>
            <translation>окно 800x600 вместо всего экрана</translation>
        </message>
        <message>
            <source>the server's TCP port (default %1)</source>
            <translation>TCP-порт сервера (по умолчанию %1)</translation>
        </message>
        <message>
            <source>fit: fill the screen; integer: whole multiples only</source>
            <translation>fit: на весь экран; integer: только целые кратные</translation>
        </message>
        <message>
            <source>fit or integer</source>
            <translation>fit или integer</translation>
        </message>
        <message>
            <source>screen: draw at the screen's rate (default); tick: only at each tick and key</source>
            <translation>screen: рисовать с частотой экрана (по умолчанию); tick: только на такте и клавише</translation>
        </message>
        <message>
            <source>screen or tick</source>
            <translation>screen или tick</translation>
        </message>
        <message>
            <source>the name the others see (the lobby offers it; default: the one used last)</source>
            <translation>имя, которое видят другие (его предложит лобби; по умолчанию прошлое)</translation>
        </message>
        <message>
            <source>a valid name (%1)</source>
            <translation>допустимое имя (%1)</translation>
        </message>
        <message>
            <source>no sound this time (M in the game turns it on or off for good)</source>
            <translation>без звука на этот раз (M в игре включает и выключает его насовсем)</translation>
        </message>
    </context>
    <context>
        <name>CommandLine</name>
        <message>
            <source>a number from %1 to %2</source>
            <translation>число от %1 до %2</translation>
        </message>
        <message>
            <source>unknown or incomplete option "%1"</source>
            <translation>неизвестный или неполный параметр "%1"</translation>
        </message>
        <message>
            <source>%1 takes %2, not "%3"</source>
            <translation>%1 принимает %2, а не "%3"</translation>
        </message>
        <message>
            <source>this text</source>
            <translation>этот текст</translation>
        </message>
        <message>
            <source>the version</source>
            <translation>версия</translation>
        </message>
        <message>
            <source>usage:</source>
            <translation>Использование:</translation>
        </message>
    </context>
    <context>
        <name>Language</name>
        <message>
            <source>the language of the texts (default: the system's)</source>
            <translation>язык текстов (по умолчанию системный)</translation>
        </message>
        <message>
            <source>en or ru</source>
            <translation>en или ru</translation>
        </message>
    </context>
    <context>
        <name>MatchReason</name>
        <message>
            <source>a name needs at least one character</source>
            <translation>в имени нужен хотя бы один знак</translation>
        </message>
        <message>
            <source>a name has at most 16 characters</source>
            <translation>в имени не больше 16 знаков</translation>
        </message>
        <message>
            <source>not valid UTF-8</source>
            <translation>это не UTF-8</translation>
        </message>
        <message>
            <source>control characters are not allowed</source>
            <translation>управляющие символы недопустимы</translation>
        </message>
        <message>
            <source>invisible characters are not allowed</source>
            <translation>невидимые символы недопустимы</translation>
        </message>
        <message>
            <source>only the plain space is allowed</source>
            <translation>из пробелов допустим только обычный</translation>
        </message>
        <message>
            <source>private and non-characters are not allowed</source>
            <translation>знаки для частного использования и не-знаки недопустимы</translation>
        </message>
        <message>
            <source>a name may not begin or end with a space</source>
            <translation>имя не может начинаться или кончаться пробелом</translation>
        </message>
        <message>
            <source>a name may not have two spaces in a row</source>
            <translation>в имени не может быть двух пробелов подряд</translation>
        </message>
        <message>
            <source>a message needs at least one character</source>
            <translation>в сообщении нужен хотя бы один знак</translation>
        </message>
        <message>
            <source>a message has at most 128 characters</source>
            <translation>в сообщении не больше 128 знаков</translation>
        </message>
        <message>
            <source>a message has at most 384 bytes</source>
            <translation>в сообщении не больше 384 байт</translation>
        </message>
        <message>
            <source>a message needs more than spaces</source>
            <translation>в сообщении нужны не только пробелы</translation>
        </message>
        <message>
            <source>no hello in time</source>
            <translation>приветствие не пришло вовремя</translation>
        </message>
        <message>
            <source>no such slot</source>
            <translation>такого слота нет</translation>
        </message>
        <message>
            <source>nobody holds that slot</source>
            <translation>этот слот никто не занимает</translation>
        </message>
        <message>
            <source>that slot&apos;s relay connection is not yours</source>
            <translation>соединение этого слота не ваше</translation>
        </message>
        <message>
            <source>that slot already has a channel</source>
            <translation>у этого слота уже есть канал</translation>
        </message>
        <message>
            <source>removed by the host</source>
            <translation>удалён хозяином сервера</translation>
        </message>
        <message>
            <source>the server is stopping</source>
            <translation>сервер останавливается</translation>
        </message>
        <message>
            <source>one message a second</source>
            <translation>не больше одного сообщения в секунду</translation>
        </message>
        <message>
            <source>more than 20 lines a second</source>
            <translation>больше 20 строк в секунду</translation>
        </message>
        <message>
            <source>a line longer than 512 bytes</source>
            <translation>строка длиннее 512 байт</translation>
        </message>
        <message>
            <source>this server speaks version 1</source>
            <translation>этот сервер говорит на версии 1</translation>
        </message>
        <message>
            <source>one name change in 5 seconds</source>
            <translation>имя можно менять раз в 5 секунд</translation>
        </message>
    </context>
    <context>
        <name>ServerMain</name>
        <message>
            <source>not answering LAN searches: cannot bind UDP port %1: %2</source>
            <translation>поиск серверов в сети без ответа: не удалось занять UDP-порт %1: %2</translation>
        </message>
        <message>
            <source>cannot listen on port %1: %2</source>
            <translation>не удалось слушать порт %1: %2</translation>
        </message>
        <message>
            <source>Cannot listen on port %1: %2</source>
            <translation>Не удалось слушать порт %1: %2</translation>
        </message>
        <message>
            <source>--map takes the name of a file in %1, and "%2" is not one; the maps there:</source>
            <translation>--map принимает имя файла в %1, а "%2" не из них; карты там:</translation>
        </message>
    </context>
    <context>
        <name>ServerOptions</name>
        <message>
            <source>no window; log to stdout</source>
            <translation>без окна; журнал в stdout</translation>
        </message>
        <message>
            <source>TCP port to listen on (default %1, 0: any free one); the match channel listens on N + 1</source>
            <translation>TCP-порт сервера (по умолчанию %1, 0: любой свободный); канал матча на N + 1</translation>
        </message>
        <message>
            <source>the map of the first round, which newcomers get, a file in maps/</source>
            <translation>карта первого раунда, её получают новички; файл в maps/</translation>
        </message>
        <message>
            <source>do not answer LAN searches</source>
            <translation>не отвечать на поиск серверов в сети</translation>
        </message>
        <message>
            <source>a team's score that ends a round (default %1, 0: none)</source>
            <translation>счёт команды, которым кончается раунд (по умолчанию %1, 0: без предела)</translation>
        </message>
        <message>
            <source>a round's length (default: none, as 0)</source>
            <translation>длина раунда в минутах (по умолчанию без предела, как 0)</translation>
        </message>
        <message>
            <source>a player who sends no game state for N seconds loses the slot (default %1, 0: never)</source>
            <translation>игрок, N секунд не присылавший состояния игры, теряет слот (по умолчанию %1, 0: никогда)</translation>
        </message>
        <message>
            <source>slots one address may hold (default %1, 1..%1)</source>
            <translation>сколько слотов может занять один адрес (по умолчанию %1, 1..%1)</translation>
        </message>
    </context>
    <context>
        <name>SoundOutput</name>
        <message>
            <source>%1; playing without sound</source>
            <translation>%1; игра идёт без звука</translation>
        </message>
        <message>
            <source>no sound device</source>
            <translation>нет звукового устройства</translation>
        </message>
        <message>
            <source>no sound device (only SDL&apos;s %1 driver)</source>
            <translation>нет звукового устройства (у SDL только драйвер %1)</translation>
        </message>
        <message>
            <source>the sound device stopped</source>
            <translation>звуковое устройство остановилось</translation>
        </message>
    </context>
    <context>
        <name>TForm2</name>
        <message>
            <source>the name is not remembered: %1</source>
            <translation>имя не запомнено: %1</translation>
        </message>
    </context>
</TS>
