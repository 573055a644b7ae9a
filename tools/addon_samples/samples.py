"""The sample add-ons of the bundled catalogue: names, descriptions, files and looks.

Each entry becomes a folder assets/addons/<id>/ (texts.txt, pictures 1.png ...,
pack/ with the files the add-on file is built from) and one record of
assets/catalogue.json, in this order. Texts are given in the five interface
languages, in the order English, Russian, Indonesian, Portuguese, Spanish.
"""

LANGUAGES = [("en", 10), ("ru", 30), ("id", 20), ("pt", 28), ("es", 34)]

# The port of the sample server (scripts/serve-samples) that served records name.
SERVE_PORT = 8765

SAMPLES = [
    {
        "id": "castle",
        "file": "castle.mcaddon",
        "served": False,
        "reward": 0,
        "versions": "1.20 – 1.21",
        "pictures": 5,
        "look": "castle",
        "names": ["Castle Pack", "Набор «Замок»", "Paket Kastil", "Pacote Castelo", "Paquete Castillo"],
        "descriptions": [
            "A stone castle with four towers, a gatehouse and a great hall. Build it block by block or place it "
            "whole with the structure block that comes with the pack.",
            "Каменный замок с четырьмя башнями, надвратной башней и большим залом. Стройте его блок за блоком или "
            "поставьте целиком блоком структур из набора.",
            "Kastil batu dengan empat menara, gerbang, dan aula besar. Bangun blok demi blok atau pasang sekaligus "
            "dengan blok struktur yang ada di paket.",
            "Um castelo de pedra com quatro torres, uma portaria e um grande salão. Construa bloco a bloco ou "
            "coloque-o inteiro com o bloco de estrutura que vem no pacote.",
            "Un castillo de piedra con cuatro torres, una puerta fortificada y un gran salón. Constrúyelo bloque a "
            "bloque o colócalo entero con el bloque de estructura del paquete.",
        ],
    },
    {
        "id": "dragons",
        "file": "dragons.mcaddon",
        "served": False,
        "reward": 1,
        "versions": "1.19 – 1.21",
        "pictures": 3,
        "look": "dragon",
        "names": ["Friendly Dragons", "Дружелюбные драконы", "Naga Jinak", "Dragões Amigáveis", "Dragones Amigables"],
        "descriptions": [
            "Tame a baby dragon with fish, raise it and fly it over your world. Three kinds: fire, ice and forest.",
            "Приручите дракончика рыбой, вырастите его и летайте над своим миром. Три вида: огненный, ледяной и "
            "лесной.",
            "Jinakkan bayi naga dengan ikan, besarkan, lalu terbangkan di atas duniamu. Tiga jenis: api, es, dan "
            "hutan.",
            "Domestique um filhote de dragão com peixe, crie-o e voe com ele sobre o seu mundo. Três tipos: fogo, "
            "gelo e floresta.",
            "Doma una cría de dragón con pescado, críala y vuela con ella sobre tu mundo. Tres tipos: fuego, hielo "
            "y bosque.",
        ],
    },
    {
        "id": "furniture",
        "file": "furniture.mcaddon",
        "served": False,
        "reward": 0,
        "versions": "",
        "pictures": 2,
        "look": "furniture",
        "names": ["Modern Furniture", "Современная мебель", "Furnitur Modern", "Móveis Modernos", "Muebles Modernos"],
        "descriptions": [
            "Sofas, tables, lamps and shelves for a cosy home. Every piece can be sat on, opened or switched on.",
            "Диваны, столы, лампы и полки для уютного дома. На всё можно сесть, всё открывается или включается.",
            "Sofa, meja, lampu, dan rak untuk rumah yang nyaman. Setiap barang bisa diduduki, dibuka, atau "
            "dinyalakan.",
            "Sofás, mesas, luminárias e estantes para uma casa aconchegante. Dá para sentar, abrir ou ligar cada "
            "peça.",
            "Sofás, mesas, lámparas y estanterías para un hogar acogedor. Cada pieza se puede usar: sentarse, "
            "abrir o encender.",
        ],
    },
    {
        "id": "sky_islands",
        "file": "sky_islands.mcworld",
        "served": False,
        "reward": 1,
        "versions": "1.21",
        "pictures": 4,
        "look": "islands",
        "names": ["Sky Islands", "Небесные острова", "Pulau Langit", "Ilhas do Céu", "Islas del Cielo"],
        "descriptions": [
            "A survival world of floating islands. Start on a tiny island with one tree and bridge your way to the "
            "others.",
            "Мир выживания из парящих островов. Начните на крошечном острове с одним деревом и стройте мосты к "
            "остальным.",
            "Dunia bertahan hidup berupa pulau-pulau melayang. Mulailah di pulau kecil dengan satu pohon dan "
            "bangun jembatan ke pulau lain.",
            "Um mundo de sobrevivência de ilhas flutuantes. Comece numa ilhota com uma árvore e construa pontes "
            "até as outras.",
            "Un mundo de supervivencia de islas flotantes. Empieza en una isla diminuta con un árbol y tiende "
            "puentes hacia las demás.",
        ],
    },
    {
        "id": "pastel_textures",
        "file": "pastel_textures.mcpack",
        "served": False,
        "reward": 0,
        "versions": "1.18 – 1.21",
        "pictures": 3,
        "look": "pastel",
        "names": ["Pastel Textures", "Пастельные текстуры", "Tekstur Pastel", "Texturas Pastel", "Texturas Pastel"],
        "descriptions": [
            "Soft pastel colours for every block, item and sky. Easy on the eyes, and the ores are still easy to "
            "spot.",
            "Мягкие пастельные цвета для всех блоков, предметов и неба. Глазам приятно, а руду всё так же легко "
            "заметить.",
            "Warna pastel lembut untuk setiap blok, item, dan langit. Nyaman di mata, dan bijih tetap mudah "
            "ditemukan.",
            "Cores pastel suaves para todos os blocos, itens e o céu. Agradável aos olhos, e os minérios continuam "
            "fáceis de ver.",
            "Colores pastel suaves para cada bloque, objeto y cielo. Descansa la vista y los minerales se siguen "
            "viendo bien.",
        ],
    },
    {
        "id": "knight_skins",
        "file": "knight_skins.mcpack",
        "served": False,
        "reward": 0,
        "versions": "1.16 – 1.21",
        "pictures": 2,
        "look": "knight",
        "names": ["Knight Skins", "Скины рыцарей", "Skin Ksatria", "Skins de Cavaleiro", "Skins de Caballero"],
        "descriptions": [
            "Six knight skins in shining armour, each with its own colours and crest.",
            "Шесть скинов рыцарей в сияющих доспехах, у каждого свои цвета и герб.",
            "Enam skin ksatria berbaju zirah mengilap, masing-masing dengan warna dan lambangnya sendiri.",
            "Seis skins de cavaleiro em armaduras brilhantes, cada uma com suas cores e seu brasão.",
            "Seis skins de caballero con armadura reluciente, cada una con sus colores y su blasón.",
        ],
    },
    {
        "id": "desert_temple",
        "file": "desert_temple.mcworld",
        "served": True,
        "reward": 0,
        "versions": "1.20 – 1.21",
        "pictures": 3,
        "look": "temple",
        "names": ["Desert Temple", "Храм в пустыне", "Kuil Gurun", "Templo do Deserto", "Templo del Desierto"],
        "descriptions": [
            "An adventure map under the dunes: solve the temple's puzzles, dodge its traps and find the golden "
            "block.",
            "Приключенческая карта под дюнами: решите загадки храма, обойдите ловушки и найдите золотой блок.",
            "Peta petualangan di bawah bukit pasir: pecahkan teka-teki kuil, hindari jebakan, dan temukan blok "
            "emas.",
            "Um mapa de aventura sob as dunas: resolva os enigmas do templo, escape das armadilhas e encontre o "
            "bloco de ouro.",
            "Un mapa de aventura bajo las dunas: resuelve los acertijos del templo, esquiva sus trampas y encuentra "
            "el bloque de oro.",
        ],
    },
    {
        "id": "vehicles",
        "file": "vehicles.mcaddon",
        "served": True,
        "reward": 1,
        "versions": "1.20 – 1.21",
        "pictures": 4,
        "look": "vehicle",
        "names": ["Cars and Trucks", "Машины и грузовики", "Mobil dan Truk", "Carros e Caminhões", "Coches y Camiones"],
        "descriptions": [
            "Drive cars, trucks and a tractor. Fill them up with coal, honk the horn and park them anywhere.",
            "Водите легковушки, грузовики и трактор. Заправляйте их углём, сигнальте и паркуйтесь где угодно.",
            "Kendarai mobil, truk, dan traktor. Isi bahan bakarnya dengan batu bara, bunyikan klakson, dan parkir "
            "di mana saja.",
            "Dirija carros, caminhões e um trator. Abasteça com carvão, buzine e estacione onde quiser.",
            "Conduce coches, camiones y un tractor. Llénalos de carbón, toca la bocina y aparca donde quieras.",
        ],
    },
    {
        "id": "snow_village",
        "file": "snow_village.mcworld",
        "served": True,
        "reward": 0,
        "versions": "",
        "pictures": 2,
        "look": "snow",
        "names": ["Snow Village", "Снежная деревня", "Desa Salju", "Vila da Neve", "Aldea Nevada"],
        "descriptions": [
            "A quiet village in the snowy mountains, with a skating rink, a bakery and a lighthouse.",
            "Тихая деревня в заснеженных горах: каток, пекарня и маяк.",
            "Desa yang tenang di pegunungan bersalju, dengan arena seluncur, toko roti, dan mercusuar.",
            "Uma vila tranquila nas montanhas nevadas, com pista de patinação, padaria e farol.",
            "Una aldea tranquila en las montañas nevadas, con pista de patinaje, panadería y faro.",
        ],
    },
]
