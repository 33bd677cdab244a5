<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="ru_RU">
    <context>
        <name>DiscoveryRound</name>
        <message>
            <source>%1, порт %2, %3, игроков: %4</source>
            <translation>%1, port %2, %3, players: %4</translation>
        </message>
    </context>
    <context>
        <name>KeyMap</name>
        <message>
            <source>нет</source>
            <translation>none</translation>
        </message>
    </context>
    <context>
        <name>LobbyView</name>
        <message>
            <source>Сервер найден нажмите OK</source>
            <translation>Server found, press OK</translation>
        </message>
        <message>
            <source>Карта: %1</source>
            <translation>Map: %1</translation>
        </message>
        <message>
            <source>Позывной: %1</source>
            <translation>Call sign: %1</translation>
        </message>
    </context>
    <context>
        <name>RelayCore</name>
        <message>
            <source>Всего игроков: %1</source>
            <translation>Players: %1</translation>
        </message>
    </context>
    <context>
        <name>TClientConnection</name>
        <message>
            <source>Сервер перегружен</source>
            <translation>The server is overloaded</translation>
        </message>
    </context>
    <context>
        <name>TForm1</name>
        <message>
            <source>Игра</source>
            <translation>Game</translation>
        </message>
        <message>
            <source>Создать</source>
            <translation>Create</translation>
        </message>
        <message>
            <source>Закончить</source>
            <translation>End round</translation>
        </message>
        <message>
            <source>Слот</source>
            <translation>Slot</translation>
        </message>
        <message>
            <source>Имя</source>
            <translation>Name</translation>
        </message>
        <message>
            <source>Команда</source>
            <translation>Team</translation>
        </message>
        <message>
            <source>Убийства</source>
            <translation>Kills</translation>
        </message>
        <message>
            <source>Смерти</source>
            <translation>Deaths</translation>
        </message>
        <message>
            <source>Пинг</source>
            <translation>Ping</translation>
        </message>
        <message>
            <source>Кикнуть</source>
            <translation>Kick</translation>
        </message>
        <message>
            <source>Выберите карту игры и нажмите создать</source>
            <translation>Choose the map and press Create</translation>
        </message>
        <message>
            <source>Отмена</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>Т</source>
            <translation>T</translation>
        </message>
        <message>
            <source>КТ</source>
            <translation>CT</translation>
        </message>
        <message>
            <source>Счёт: Т %1 — КТ %2</source>
            <translation>Score: T %1 — CT %2</translation>
        </message>
        <message>
            <source>, раунд окончен</source>
            <translation>, round over</translation>
        </message>
    </context>
    <context>
        <name>TGameSession</name>
        <message>
            <source>На этом сервере нет имён и счёта</source>
            <translation>This server has no names or scores</translation>
        </message>
        <message>
            <source>Связь для имён и счёта потеряна</source>
            <translation>Lost the link for names and scores</translation>
        </message>
        <message>
            <source>Имя не изменено: %1</source>
            <translation>Name not changed: %1</translation>
        </message>
        <message>
            <source>Сообщение не отправлено: %1</source>
            <translation>Message not sent: %1</translation>
        </message>
        <message>
            <source>Хозяин сервера удалил вас из игры: %1</source>
            <translation>The host removed you from the game: %1</translation>
        </message>
        <message>
            <source>Сервер закрывается: %1</source>
            <translation>The server is closing: %1</translation>
        </message>
        <message>
            <source>Сервер закрыл имена и счёт: %1</source>
            <translation>The server closed names and scores: %1</translation>
        </message>
        <message>
            <source>Связь с сервером потеряна</source>
            <translation>Lost the connection to the server</translation>
        </message>
    </context>
    <context>
        <name>TControlsPage</name>
        <message>
            <source>%1 не назначается: T и Y — чат, Tab — счёт, M — звук.</source>
            <translation>%1 cannot be assigned: T and Y are chat, Tab the scores, M the sound.</translation>
        </message>
        <message>
            <source>%1 уже занята: «%2».</source>
            <translation>%1 is already taken: “%2”.</translation>
        </message>
        <message>
            <source>OK</source>
            <translation>OK</translation>
        </message>
        <message>
            <source>«%1»: %2.</source>
            <translation>“%1”: %2.</translation>
        </message>
        <message>
            <source>Вверх</source>
            <translation>Up</translation>
        </message>
        <message>
            <source>Влево</source>
            <translation>Left</translation>
        </message>
        <message>
            <source>Вниз</source>
            <translation>Down</translation>
        </message>
        <message>
            <source>Вправо</source>
            <translation>Right</translation>
        </message>
        <message>
            <source>Выйти из игры</source>
            <translation>Leave the game</translation>
        </message>
        <message>
            <source>Клавиши не сохранены: %1</source>
            <translation>Keys not saved: %1</translation>
        </message>
        <message>
            <source>Купить патроны</source>
            <translation>Buy ammunition</translation>
        </message>
        <message>
            <source>Нажмите клавишу…</source>
            <translation>Press a key…</translation>
        </message>
        <message>
            <source>Нажмите на клавишу действия, затем новую клавишу.</source>
            <translation>Click an action's key, then press the new key.</translation>
        </message>
        <message>
            <source>Нажмите новую клавишу для действия «%1».</source>
            <translation>Press the new key for “%1”.</translation>
        </message>
        <message>
            <source>Не меняются: T и Y — чат, Tab — счёт, M — звук.</source>
            <translation>Fixed: T and Y chat, Tab scores, M sound.</translation>
        </message>
        <message>
            <source>Огонь</source>
            <translation>Fire</translation>
        </message>
        <message>
            <source>Отмена</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>По умолчанию</source>
            <translation>Defaults</translation>
        </message>
        <message>
            <source>Прыжок</source>
            <translation>Jump</translation>
        </message>
        <message>
            <source>Управление</source>
            <translation>Controls</translation>
        </message>
        <message>
            <source>Эту клавишу нельзя назначить.</source>
            <translation>This key cannot be assigned.</translation>
        </message>
        <message>
            <source>Геймпад: крестовина и левый стик — бег и лестницы, A — прыжок, правый курок — огонь, X — патроны.</source>
            <translation>Game pad: d-pad and left stick run and climb, A jumps, the right trigger fires, X buys ammunition.</translation>
        </message>
    </context>
    <context>
        <name>TForm2</name>
        <message>
            <source>Для движения игрока используйте клавиши:</source>
            <translation>To move your player use the keys</translation>
        </message>
        <message>
            <source> "%1","%2","%3","%4".</source>
            <translation> "%1", "%2", "%3", "%4".</translation>
        </message>
        <message>
            <source>вверх</source>
            <translation>up</translation>
        </message>
        <message>
            <source>вниз</source>
            <translation>down</translation>
        </message>
        <message>
            <source>вправо</source>
            <translation>right</translation>
        </message>
        <message>
            <source>влево</source>
            <translation>left</translation>
        </message>
        <message>
            <source>Для стрельбы: "%1".</source>
            <translation>To shoot: "%1".</translation>
        </message>
        <message>
            <source>Каждое попадание дает вам деньги.</source>
            <translation>Every hit earns you money.</translation>
        </message>
        <message>
            <source>Для покупки патронов идите на базу и</source>
            <translation>To buy ammunition go to your base and</translation>
        </message>
        <message>
            <source>нажмите клавишу:</source>
            <translation>press the key:</translation>
        </message>
        <message>
            <source>Для прыжка: клавиша "%1". </source>
            <translation>To jump: the "%1" key. </translation>
        </message>
        <message>
            <source>Совет: стреляйте одиночными.</source>
            <translation>Tip: fire single shots.</translation>
        </message>
        <message>
            <source>Чат: "T" всем, "Y" своей команде;</source>
            <translation>Chat: "T" to all, "Y" to your team;</translation>
        </message>
        <message>
            <source>счёт: держите "Tab".</source>
            <translation>scores: hold "Tab".</translation>
        </message>
        <message>
            <source>Выберите команду и нажмите кнопку "OK"</source>
            <translation>Choose a team and press "OK"</translation>
        </message>
        <message>
            <source>Terrorists</source>
            <translation>Terrorists</translation>
        </message>
        <message>
            <source>CounterTerrorists</source>
            <translation>CounterTerrorists</translation>
        </message>
        <message>
            <source>Имя</source>
            <translation>Name</translation>
        </message>
        <message>
            <source>Введите адрес или имя сервера, или нажмите поиск сервера</source>
            <translation>Type the server's address or name, or search for one</translation>
        </message>
        <message>
            <source>Connect</source>
            <translation>Connect</translation>
        </message>
        <message>
            <source>Search server</source>
            <translation>Search server</translation>
        </message>
        <message>
            <source>Это имя не подходит: %1</source>
            <translation>This name will not do: %1</translation>
        </message>
        <message>
            <source>Поиск серверов...</source>
            <translation>Searching for servers...</translation>
        </message>
        <message>
            <source>Серверы не найдены</source>
            <translation>No servers found</translation>
        </message>
        <message>
            <source>Найдено серверов: %1</source>
            <translation>Servers found: %1</translation>
        </message>
        <message>
            <source>Нужен IP-адрес вида 192.168.0.1 или имя сервера</source>
            <translation>Type an IP such as 192.168.0.1 or a name</translation>
        </message>
        <message>
            <source>Порт после двоеточия: число от 1 до 65535</source>
            <translation>The port after the colon: a number from 1 to 65535</translation>
        </message>
        <message>
            <source>Адреса IPv6 не подходят: нужен IPv4 или имя</source>
            <translation>IPv6 addresses will not do: use IPv4 or a name</translation>
        </message>
        <message>
            <source>Сервер с именем %1 не найден</source>
            <translation>No server named %1 found</translation>
        </message>
        <message>
            <source>Сервер %1 отказал в соединении</source>
            <translation>Server %1 refused the connection</translation>
        </message>
        <message>
            <source>Сервер %1 не отвечает</source>
            <translation>Server %1 does not answer</translation>
        </message>
        <message>
            <source>Не удалось подключиться к %1</source>
            <translation>Could not connect to %1</translation>
        </message>
        <message>
            <source>Управление</source>
            <translation>Controls</translation>
        </message>
    </context>
    <context>
        <name>TMatchOverlay</name>
        <message>
            <source>Terrorists</source>
            <translation>Terrorists</translation>
        </message>
        <message>
            <source>CounterTerrorists</source>
            <translation>CounterTerrorists</translation>
        </message>
        <message>
            <source>(по своим)</source>
            <translation>(team kill)</translation>
        </message>
        <message>
            <source>[команде]</source>
            <translation>[team]</translation>
        </message>
        <message>
            <source>Ничья</source>
            <translation>Draw</translation>
        </message>
        <message>
            <source>Победа: %1</source>
            <translation>Winner: %1</translation>
        </message>
        <message>
            <source>Следующий раунд через %1 с</source>
            <translation>Next round in %1 s</translation>
        </message>
        <message>
            <source>Игра до %1 очков</source>
            <translation>Playing to %1</translation>
        </message>
        <message>
            <source>Осталось %1:%2</source>
            <translation>Time left %1:%2</translation>
        </message>
        <message>
            <source>Без команды</source>
            <translation>No team</translation>
        </message>
        <message>
            <source>Команде: </source>
            <translation>Team: </translation>
        </message>
        <message>
            <source>Всем: </source>
            <translation>All: </translation>
        </message>
        <message>
            <source>Имя</source>
            <translation>Name</translation>
        </message>
        <message>
            <source>Уб.</source>
            <translation>K</translation>
        </message>
        <message>
            <source>См.</source>
            <translation>D</translation>
        </message>
        <message>
            <source>Пинг</source>
            <translation>Ping</translation>
        </message>
    </context>
</TS>
